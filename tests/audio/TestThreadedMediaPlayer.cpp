// The threaded player over an inner player that can be held up at will: the
// caller's calls return at once and its event loop runs while the inner player
// is stuck; a start that does not get through in time is reported once and
// the next sound goes to a fresh inner player.
#include "audio/ThreadedMediaPlayer.h"
#include "core/Errors.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace {

// What every inner player did, across threads and instances.
struct Journal
{
    std::mutex mutex;
    std::condition_variable opened;
    QStringList calls;            // "<instance>:<call>[:<file>]"
    QList<qint64> playedAtWallMs; // wall time of each play()
    bool holdOpens = false;       // open() waits until released
    bool released = false;
    int instances = 0;
    QStringList failingFiles;

    void add(const QString &call)
    {
        std::lock_guard lock(mutex);
        calls << call;
    }
    QStringList snapshot()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        opened.notify_all();
    }
};

class GatedPlayer : public IMediaPlayer
{
public:
    explicit GatedPlayer(Journal &journal) : m_journal(journal)
    {
        std::lock_guard lock(journal.mutex);
        m_id = QString::number(++journal.instances);
    }
    void setFileName(const QString &path) override { m_fileName = path; }
    QString fileName() const override { return m_fileName; }
    void open() override
    {
        m_journal.add(m_id + ":open:" + m_fileName);
        std::unique_lock lock(m_journal.mutex);
        if (m_journal.holdOpens)
            m_journal.opened.wait(lock, [this] { return m_journal.released; });
        if (m_journal.failingFiles.contains(m_fileName))
            throw PlayerError("kırık: " + m_fileName);
        m_open = true;
    }
    void play() override
    {
        {
            std::lock_guard lock(m_journal.mutex);
            m_journal.playedAtWallMs << QDateTime::currentMSecsSinceEpoch();
        }
        m_journal.add(m_id + ":play");
        m_playing = true;
        m_started.start();
    }
    void stop() override
    {
        m_journal.add(m_id + ":stop");
        m_playing = false;
    }
    void togglePause() override {}
    void seek(qint64 positionMs) override
    {
        m_journal.add(m_id + ":seek:" + QString::number(positionMs));
    }
    qint64 length() const override { return 60000; }
    qint64 position() const override { return m_playing ? m_started.elapsed() : 0; }
    void close() override
    {
        if (m_open)
            m_journal.add(m_id + ":close");
        m_open = false;
    }
    bool isOpen() const override { return m_open; }
    void prepare(const QString &path) override { m_journal.add(m_id + ":prepare:" + path); }

private:
    Journal &m_journal;
    QString m_id;
    QString m_fileName;
    bool m_open = false;
    bool m_playing = false;
    QElapsedTimer m_started;
};

constexpr int Deadline = 300;

} // namespace

class TestThreadedMediaPlayer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_journal = std::make_shared<Journal>();
        std::shared_ptr<Journal> journal = m_journal;
        m_player = std::make_unique<ThreadedMediaPlayer>(
            [journal] { return std::make_unique<GatedPlayer>(*journal); },
            [](const QString &path) {
                return path.endsWith("yok.mp3") ? QStringLiteral("Dosya bulunamadı: ") + path
                                                : QString();
            },
            Deadline);
        m_failures.clear();
        m_player->setFailureHandler([this](const QString &text) { m_failures << text; });
    }

    void cleanup()
    {
        m_journal->release(); // let a stuck thread go
        m_player.reset();
    }

    void opensAndPlaysOnItsThread()
    {
        m_player->setFileName("zil.mp3");
        m_player->open();
        QVERIFY(m_player->isOpen());
        m_player->play();
        QTRY_VERIFY(m_journal->snapshot().contains("1:play"));
        QCOMPARE(m_journal->snapshot(), QStringList({"1:open:zil.mp3", "1:play"}));
        QTRY_VERIFY(!m_player->isLoading());
        QCOMPARE(m_player->length(), qint64(60000));
        QTRY_VERIFY(m_player->position() > 0);
        m_player->stop();
        QTRY_VERIFY(m_journal->snapshot().contains("1:stop"));
        QVERIFY(m_failures.isEmpty());
    }

    // The file system's verdict comes at once, as the direct player's would.
    void missingFileThrowsAtOnce()
    {
        m_player->setFileName("/okul/yok.mp3");
        QVERIFY_THROWS_EXCEPTION(PlayerError, m_player->open());
        QVERIFY(!m_player->isOpen());
        QVERIFY_THROWS_EXCEPTION(PlayerError, m_player->play());
    }

    void stuckOpenNeverHoldsTheCaller()
    {
        m_journal->holdOpens = true;
        m_player->setFileName("zil.mp3");
        QElapsedTimer calls;
        calls.start();
        m_player->open();
        m_player->play();
        QVERIFY(m_player->isLoading());
        QCOMPARE(m_player->position(), qint64(0));
        QCOMPARE(m_player->length(), qint64(0));
        QVERIFY2(calls.elapsed() < Deadline, "the calls waited for the stuck player");

        // The caller's event loop runs on while the player is stuck.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(20);
        QTRY_COMPARE(m_failures.size(), 1);
        QVERIFY(ticks >= 5);
        QVERIFY2(m_failures.first().contains("zil.mp3"), qPrintable(m_failures.first()));
        QVERIFY(!m_player->isOpen());
        QCOMPARE(m_player->abandonedWorkers(), 1);
        QTest::qWait(2 * Deadline);
        QCOMPARE(m_failures.size(), 1); // reported once

        // The next sound goes to a fresh player, which is not held up.
        {
            std::lock_guard lock(m_journal->mutex);
            m_journal->holdOpens = false;
        }
        m_player->setFileName("anons.mp3");
        m_player->open();
        m_player->play();
        QTRY_VERIFY(m_journal->snapshot().contains("2:play"));
        QVERIFY(m_journal->snapshot().contains("2:open:anons.mp3"));
        QVERIFY(!m_journal->snapshot().contains("1:play"));
        QCOMPARE(m_failures.size(), 1);
    }

    void playsAtTheWallTimeAsked_data()
    {
        QTest::addColumn<qint64>("aheadMs");
        QTest::newRow("ahead") << qint64(400);
        QTest::newRow("already past") << qint64(-5000);
    }

    void playsAtTheWallTimeAsked()
    {
        QFETCH(qint64, aheadMs);
        m_player->setFileName("zil.mp3");
        m_player->open();
        const qint64 at = QDateTime::currentMSecsSinceEpoch() + aheadMs;
        m_player->playAt(at);
        QTRY_COMPARE(m_journal->playedAtWallMs.size(), 1);
        const qint64 played = m_journal->playedAtWallMs.first();
        if (aheadMs > 0)
            QVERIFY2(played >= at, "played before the time asked");
        // From the beginning: a file just opened needs no seek.
        QVERIFY(!m_journal->snapshot().join(' ').contains("seek"));
        QVERIFY(m_failures.isEmpty());
    }

    // A stop that comes before the time drops the start.
    void stopBeforeTheTimeDropsTheStart()
    {
        m_player->setFileName("zil.mp3");
        m_player->open();
        m_player->playAt(QDateTime::currentMSecsSinceEpoch() + 300);
        QTest::qWait(50);
        m_player->stop();
        QTest::qWait(500);
        QVERIFY(!m_journal->snapshot().contains("1:play"));
        QCOMPARE(m_player->position(), qint64(0));
    }

    void lateFailureIsReportedOnceAndClosesTheFile()
    {
        m_journal->failingFiles << "kirik.mp3";
        m_player->setFileName("kirik.mp3");
        m_player->open();
        m_player->play();
        QTRY_COMPARE(m_failures.size(), 1);
        QCOMPARE(m_failures.first(), QString("kırık: kirik.mp3"));
        QVERIFY(!m_player->isOpen());
        QVERIFY(!m_player->isLoading());
        QTest::qWait(Deadline + 200);
        QCOMPARE(m_failures.size(), 1);
        QCOMPARE(m_player->abandonedWorkers(), 0);
    }

    // A failure of a sound that another has replaced is not the new one's.
    void replacedSoundsFailureIsDropped()
    {
        m_journal->failingFiles << "kirik.mp3";
        m_player->setFileName("kirik.mp3");
        m_player->open();
        m_player->setFileName("zil.mp3");
        m_player->open();
        m_player->play();
        QTRY_VERIFY(m_journal->snapshot().contains("1:play"));
        QTest::qWait(100);
        QVERIFY(m_failures.isEmpty());
        QVERIFY(m_player->isOpen());
    }

    void preparesOnItsThread()
    {
        m_player->prepare("anons1.mp3");
        QTRY_VERIFY(m_journal->snapshot().contains("1:prepare:anons1.mp3"));
    }

private:
    std::shared_ptr<Journal> m_journal;
    std::unique_ptr<ThreadedMediaPlayer> m_player;
    QStringList m_failures;
};

QTEST_GUILESS_MAIN(TestThreadedMediaPlayer)
#include "TestThreadedMediaPlayer.moc"
