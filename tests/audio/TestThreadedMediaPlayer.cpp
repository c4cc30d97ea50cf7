// The threaded player over an inner player that can be held up at will: the
// caller's calls return at once and its event loop runs while the inner player
// is stuck; a start that does not get through in time is reported once and
// the next sound goes to a fresh inner player. The inner player can also lose
// its output, or its file: a lost output keeps the sound open, runs it on by
// the clock and tries again; a lost file closes it.
#include "audio/ThreadedMediaPlayer.h"
#include "core/Errors.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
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
    bool outputAway = false; // open() and play() throw OutputError
    bool loseOutput = false; // the next position() while playing finds the output gone
    bool loseFile = false;   // the next position() while playing finds the file gone
    int refused = 0;         // opens and plays refused for want of an output
    // Where the sound truly was when its output was lost, and when (steady ms);
    // where it truly would be at the last seek since.
    qint64 lostPosition = -1;
    qint64 lostAtMs = 0;
    qint64 truthAtSeek = -1;
    QHash<QString, qint64> lengths; // 60 s unless named here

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

qint64 steadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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
        close();
        m_journal.add(m_id + ":open:" + m_fileName);
        std::unique_lock lock(m_journal.mutex);
        if (m_journal.holdOpens)
            m_journal.opened.wait(lock, [this] { return m_journal.released; });
        if (m_journal.failingFiles.contains(m_fileName))
            throw PlayerError("kırık: " + m_fileName);
        if (m_journal.outputAway) {
            ++m_journal.refused;
            throw OutputError("çıkış yok: " + m_fileName);
        }
        m_length = m_journal.lengths.value(m_fileName, 60000);
        m_from = 0;
        m_open = true;
    }
    void play() override
    {
        {
            std::lock_guard lock(m_journal.mutex);
            if (m_journal.outputAway) {
                ++m_journal.refused;
                throw OutputError("çıkış yok: " + m_fileName);
            }
            m_journal.playedAtWallMs << QDateTime::currentMSecsSinceEpoch();
        }
        m_journal.add(m_id + ":play");
        m_playing = true;
        m_started.start();
        emit started();
    }
    void stop() override
    {
        m_journal.add(m_id + ":stop");
        m_from = position();
        m_playing = false;
    }
    void togglePause() override {}
    void seek(qint64 positionMs) override
    {
        m_journal.add(m_id + ":seek:" + QString::number(positionMs));
        {
            std::lock_guard lock(m_journal.mutex);
            if (m_journal.lostPosition >= 0)
                m_journal.truthAtSeek =
                    m_journal.lostPosition + (steadyNowMs() - m_journal.lostAtMs);
        }
        m_from = positionMs;
        m_started.start();
    }
    qint64 length() const override { return m_length; }
    qint64 position() const override
    {
        if (!m_playing)
            return m_from;
        bool lose = false;
        bool gone = false;
        {
            std::lock_guard lock(m_journal.mutex);
            std::swap(lose, m_journal.loseOutput);
            std::swap(gone, m_journal.loseFile);
        }
        const qint64 at = qMin(m_length, m_from + m_started.elapsed());
        if (lose) {
            std::lock_guard lock(m_journal.mutex);
            m_journal.lostPosition = at;
            m_journal.lostAtMs = steadyNowMs();
        }
        if (lose || gone) {
            m_from = at;
            m_playing = false;
            if (gone)
                m_open = false;
            emit const_cast<GatedPlayer *>(this)->failed(gone ? "dosya gitti: " + m_fileName
                                                              : "çıkış gitti: " + m_fileName,
                                                         gone ? Failure::File : Failure::Output);
        }
        return at;
    }
    void close() override
    {
        if (m_open)
            m_journal.add(m_id + ":close");
        m_open = false;
        m_playing = false;
    }
    bool isOpen() const override { return m_open; }
    void prepare(const QString &path) override { m_journal.add(m_id + ":prepare:" + path); }

private:
    Journal &m_journal;
    QString m_id;
    QString m_fileName;
    mutable bool m_open = false;
    mutable bool m_playing = false;
    qint64 m_length = 60000;
    mutable qint64 m_from = 0;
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
        m_started = 0;
        m_kinds.clear();
        m_finished = 0;
        connect(m_player.get(), &IMediaPlayer::failed, this,
                [this](const QString &text, IMediaPlayer::Failure kind) {
                    m_failures << text;
                    m_kinds << kind;
                });
        connect(m_player.get(), &IMediaPlayer::finished, this, [this] { ++m_finished; });
        connect(m_player.get(), &IMediaPlayer::started, this, [this] { ++m_started; });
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
        QCOMPARE(m_kinds.first(), IMediaPlayer::Failure::File);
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
        QCOMPARE(m_kinds.first(), IMediaPlayer::Failure::File);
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

    void startedSaidWhenHeard()
    {
        m_player->setFileName("zil.mp3");
        m_player->open();
        QTRY_VERIFY(!m_player->isLoading());
        QCOMPARE(m_started, 0); // opened is not heard
        m_player->play();
        QTRY_COMPARE(m_started, 1);
        m_player->togglePause();
        m_player->togglePause();
        QTRY_COMPARE(m_started, 2);
        QVERIFY(m_failures.isEmpty());
    }

    // The output goes while the sound plays: reported once, the file kept, the
    // position on by the clock, the output tried again until it is back, and
    // the sound heard from where it would be by then.
    void lostOutputIsTriedAgainFromWhereTheSoundWouldBe()
    {
        playZil();
        setInner([](Journal &j) {
            j.outputAway = true;
            j.loseOutput = true;
        });
        QTRY_COMPARE(m_failures.size(), 1);
        QCOMPARE(m_failures.first(), QString("çıkış gitti: zil.mp3"));
        QCOMPARE(m_kinds.first(), IMediaPlayer::Failure::Output);
        QVERIFY(m_player->isOpen());
        const qint64 lostAt = m_player->position();
        QElapsedTimer away;
        away.start();
        QTRY_VERIFY(refused() >= 2);
        QVERIFY(m_player->position() >= lostAt + away.elapsed() - 100);
        QCOMPARE(m_failures.size(), 1);

        setInner([](Journal &j) { j.outputAway = false; });
        const qint64 awayMs = away.elapsed();
        QTRY_COMPARE(m_started, 2);
        QCOMPARE(m_failures.size(), 1);
        QVERIFY(m_player->isOpen());
        const QString seek = m_journal->snapshot().filter(":seek:").last();
        const qint64 resumedFrom = seek.section(':', 2).toLongLong();
        QVERIFY2(resumedFrom >= lostAt + awayMs - 100, qPrintable(seek));
        // Carried on from where the sound truly was when its loss was found,
        // not from the reading before (a poll interval earlier).
        qint64 truth = 0;
        {
            std::lock_guard lock(m_journal->mutex);
            truth = m_journal->truthAtSeek;
        }
        QVERIFY2(
            resumedFrom >= truth - 40,
            qPrintable(QString("resumed at %1 ms, truly at %2 ms").arg(resumedFrom).arg(truth)));
    }

    // The file goes while the sound plays: closed, reported once, not tried again.
    void lostFileClosesOnce()
    {
        playZil();
        setInner([](Journal &j) { j.loseFile = true; });
        QTRY_COMPARE(m_failures.size(), 1);
        QCOMPARE(m_failures.first(), QString("dosya gitti: zil.mp3"));
        QCOMPARE(m_kinds.first(), IMediaPlayer::Failure::File);
        QVERIFY(!m_player->isOpen());
        QTest::qWait(2 * ThreadedMediaPlayer::RetryIntervalMs);
        QCOMPARE(m_failures.size(), 1);
        QCOMPARE(refused(), 0);
        QCOMPARE(m_journal->snapshot().filter(":play").size(), 1);
    }

    void openWithoutOutput_data()
    {
        QTest::addColumn<int>("backAfterMs"); // from the open; the sound is due at 500
        QTest::newRow("back before the sound is due") << 200;
        QTest::newRow("back after") << 900;
    }

    // No output when a bell is armed: nothing is said until it is due; a bell
    // whose output is back by then is heard on time, one whose output is not
    // is reported once and heard from where it would be once the output is back.
    void openWithoutOutput()
    {
        QFETCH(int, backAfterMs);
        setInner([](Journal &j) { j.outputAway = true; });
        m_player->setFileName("zil.mp3");
        m_player->open();
        const qint64 due = QDateTime::currentMSecsSinceEpoch() + 500;
        m_player->playAt(due);
        QTimer::singleShot(backAfterMs, this,
                           [this] { setInner([](Journal &j) { j.outputAway = false; }); });
        QVERIFY(m_player->isLoading());
        QTRY_COMPARE(m_started, 1);
        QVERIFY(m_player->isOpen());
        QVERIFY(!m_player->isLoading());
        const qint64 played = m_journal->playedAtWallMs.last();
        if (backAfterMs < 500) {
            QVERIFY(m_failures.isEmpty());
            QVERIFY2(played >= due, "played before its time");
            QCOMPARE(m_journal->snapshot().filter(":seek:").size(), 0);
        } else {
            QCOMPARE(m_failures, QStringList({"çıkış yok: zil.mp3"}));
            QCOMPARE(m_kinds.first(), IMediaPlayer::Failure::Output);
            const qint64 from =
                m_journal->snapshot().filter(":seek:").last().section(':', 2).toLongLong();
            QVERIFY2(
                qAbs(from - (played - due)) <= 100,
                qPrintable(
                    QStringLiteral("from %1, %2 ms after the time").arg(from).arg(played - due)));
        }
    }

    // A sound whose time runs out while its output is away is over: at its
    // end, not tried again.
    void soundOverWhileAwayEnds()
    {
        m_journal->lengths.insert("kisa.mp3", 800);
        m_player->setFileName("kisa.mp3");
        m_player->open();
        m_player->play();
        QTRY_COMPARE(m_started, 1);
        setInner([](Journal &j) {
            j.outputAway = true;
            j.loseOutput = true;
        });
        QTRY_COMPARE(m_failures.size(), 1);
        QTRY_COMPARE(m_player->position(), qint64(800));
        QTRY_COMPARE(m_finished, 1);
        const int tries = refused();
        QTest::qWait(3 * ThreadedMediaPlayer::RetryIntervalMs);
        QCOMPARE(refused(), tries);
        QCOMPARE(m_failures.size(), 1);
        QCOMPARE(m_finished, 1);
        QVERIFY(m_player->isOpen());
    }

    // The end of a sound is said once, without anyone asking for the
    // position, and again when it is played to its end once more.
    void finishedSaidOnceAtTheEnd()
    {
        m_journal->lengths.insert("kisa.mp3", 300);
        m_player->setFileName("kisa.mp3");
        m_player->open();
        m_player->play();
        QTRY_COMPARE(m_finished, 1);
        QCOMPARE(m_player->position(), m_player->length());
        QTest::qWait(200);
        QCOMPARE(m_finished, 1);
        m_player->play(); // from the beginning
        QTRY_COMPARE(m_finished, 2);
        QVERIFY(m_failures.isEmpty());
    }

    void notFinishedWhenNotPlayedToTheEnd_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("stopped") << "stop";
        QTest::newRow("paused") << "pause";
        QTest::newRow("closed") << "close";
        QTest::newRow("replaced by another sound") << "open";
        QTest::newRow("sought to the end") << "seek";
    }

    // What the caller does to a sound before its end is no end of it.
    void notFinishedWhenNotPlayedToTheEnd()
    {
        QFETCH(QString, action);
        m_journal->lengths.insert("kisa.mp3", 1000);
        m_player->setFileName("kisa.mp3");
        m_player->open();
        m_player->play();
        QTRY_COMPARE(m_started, 1);
        if (action == "stop") {
            m_player->stop();
        } else if (action == "pause") {
            m_player->togglePause();
        } else if (action == "close") {
            m_player->close();
        } else if (action == "open") {
            m_player->setFileName("zil.mp3");
            m_player->open();
            m_player->play();
        } else {
            m_player->seek(1000);
        }
        QTest::qWait(1300);
        QCOMPARE(m_finished, 0);
    }

    // A stopped sound is not wanted playing: its output is not tried again
    // until it is played.
    void stoppedWhileAwayWaitsForPlay()
    {
        playZil();
        setInner([](Journal &j) {
            j.outputAway = true;
            j.loseOutput = true;
        });
        QTRY_COMPARE(m_failures.size(), 1);
        m_player->stop();
        const qint64 stoppedAt = m_player->position();
        QTest::qWait(100);
        const int tries = refused();
        QTest::qWait(3 * ThreadedMediaPlayer::RetryIntervalMs);
        QCOMPARE(refused(), tries);
        QCOMPARE(m_player->position(), stoppedAt);

        setInner([](Journal &j) { j.outputAway = false; });
        m_player->play();
        QTRY_COMPARE(m_started, 2);
        QCOMPARE(m_failures.size(), 1);
    }

    // Threads stuck in a call are left behind, at most MaxStuckWorkers at once;
    // every sound that cannot start is still reported once, and all end once
    // the call returns.
    void stuckThreadsAreBounded()
    {
        // This player's thread, all others ended.
        QTRY_COMPARE(ThreadedMediaPlayer::runningWorkers(), 1);
        m_journal->holdOpens = true;
        constexpr int Sounds = ThreadedMediaPlayer::MaxStuckWorkers + 2;
        for (int i = 1; i <= Sounds; ++i) {
            m_player->setFileName(QStringLiteral("zil%1.mp3").arg(i));
            m_player->open();
            m_player->play();
            QTRY_COMPARE(m_failures.size(), i);
            QVERIFY(!m_player->isOpen());
        }
        QCOMPARE(m_player->abandonedWorkers(), ThreadedMediaPlayer::MaxStuckWorkers);
        // Those left behind, and the one kept since.
        QCOMPARE(ThreadedMediaPlayer::runningWorkers(), ThreadedMediaPlayer::MaxStuckWorkers + 1);

        m_journal->release();
        QTRY_COMPARE(ThreadedMediaPlayer::runningWorkers(), 1);
        m_player->setFileName("anons.mp3");
        m_player->open();
        m_player->play();
        QTRY_COMPARE(m_started, 1);
        QCOMPARE(m_failures.size(), Sounds);
    }

    // A sound given a play length is halted by the player's own thread once
    // heard that long; without one, or after a new open, it plays to its end.
    void playLengthHaltsTheSound_data()
    {
        QTest::addColumn<bool>("atTime");
        QTest::addColumn<qint64>("playLengthMs");
        QTest::addColumn<bool>("reopened");
        QTest::addColumn<bool>("halted");
        QTest::newRow("play, halted") << false << qint64(300) << false << true;
        QTest::newRow("play at a time, halted") << true << qint64(300) << false << true;
        QTest::newRow("no length: to its end") << false << qint64(0) << false << false;
        QTest::newRow("opened again: to its end") << true << qint64(100) << true << false;
    }

    void playLengthHaltsTheSound()
    {
        QFETCH(bool, atTime);
        QFETCH(qint64, playLengthMs);
        QFETCH(bool, reopened);
        QFETCH(bool, halted);
        // Long enough that a halted sound could not have ended by itself.
        setInner([halted](Journal &j) { j.lengths["zil.mp3"] = halted ? 60000 : 400; });
        m_player->setFileName("zil.mp3");
        m_player->open();
        m_player->setPlayLengthMs(playLengthMs);
        if (reopened)
            m_player->open();
        if (atTime)
            m_player->playAt(QDateTime::currentMSecsSinceEpoch() + 100);
        else
            m_player->play();
        QTRY_COMPARE(m_started, 1);
        if (halted) {
            QTRY_VERIFY(m_journal->snapshot().contains("1:stop"));
            QVERIFY(m_player->isOpen());
            QVERIFY(m_player->position() < 60000);
            QCOMPARE(m_finished, 0); // halted, not played to its end
        } else {
            QTRY_COMPARE(m_finished, 1);
            QVERIFY(!m_journal->snapshot().contains("1:stop"));
        }
        QVERIFY(m_failures.isEmpty());
    }

private:
    void playZil()
    {
        m_player->setFileName("zil.mp3");
        m_player->open();
        m_player->play();
        QTRY_COMPARE(m_started, 1);
        QTRY_VERIFY(m_player->position() >= 200);
    }
    template <typename F> void setInner(F &&change)
    {
        std::lock_guard lock(m_journal->mutex);
        change(*m_journal);
    }
    int refused()
    {
        std::lock_guard lock(m_journal->mutex);
        return m_journal->refused;
    }

    std::shared_ptr<Journal> m_journal;
    std::unique_ptr<ThreadedMediaPlayer> m_player;
    QStringList m_failures;
    QList<IMediaPlayer::Failure> m_kinds;
    int m_started = 0;
    int m_finished = 0;
};

QTEST_GUILESS_MAIN(TestThreadedMediaPlayer)
#include "TestThreadedMediaPlayer.moc"
