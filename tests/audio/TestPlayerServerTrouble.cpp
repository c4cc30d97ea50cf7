// The program's player when the sound server is in trouble. One that hangs
// (accepts and never answers) never holds up the caller: its event loop runs
// on, the sound is reported as failed once, after the deadline. One that
// restarts between two bells: the second bell is heard. One that restarts
// after a bell was made ready, or while a sound plays: the sound is heard once
// the server is back, and said started only then. Runs on a server of its
// own, never on the shared test server.
#include "MonitorRecorder.h"
#include "PrivateSoundServer.h"
#include "SoundFiles.h"

#include "HungSoundServer.h"
#include "audio/AudioBackend.h"
#include "audio/GstMediaPlayer.h"
#include "audio/ThreadedMediaPlayer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class TestPlayerServerTrouble : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void hungServerNeverHoldsTheCaller();
    void secondBellHeardAfterARestart();
    void bellMadeReadyThenServerRestartedIsHeard_data();
    void bellMadeReadyThenServerRestartedIsHeard();
    void soundLostMidwayPlaysOnWhenTheServerIsBack();

private:
    // Opens and plays the tone; returns whether it was heard.
    bool ringAndHear(IMediaPlayer &player);

    QTemporaryDir m_folder;
    QString m_tone;
    QString m_longTone; // 10 s
    std::unique_ptr<PrivateSoundServer> m_server;
    QStringList m_failures;
    int m_started = 0;
};

void TestPlayerServerTrouble::initTestCase()
{
    if (!PrivateSoundServer::isInstalled()) {
        if (qgetenv("CI") == "true")
            QFAIL("pulseaudio and pactl are needed");
        QSKIP("pulseaudio and pactl are needed");
    }
    m_tone = m_folder.filePath("zil sesi.mp3");
    const QString wav = m_folder.filePath("zil.wav");
    m_longTone = m_folder.filePath("uzun zil.wav");
    QVERIFY2(SoundFiles::makeToneWav(wav, 1.0) && SoundFiles::encode(wav, m_tone) &&
                 SoundFiles::makeToneWav(m_longTone, 10.0),
             qPrintable(SoundFiles::lastError()));
    m_server = std::make_unique<PrivateSoundServer>();
    m_server->useEnvironment();
    QVERIFY(m_server->start());
    // GStreamer finds its plugins once (the server's HOME has no registry
    // yet), not within the timeouts of whichever case runs first.
    GstMediaPlayer::warmUp();
}

void TestPlayerServerTrouble::cleanup()
{
    m_failures.clear();
    m_started = 0;
    if (!m_server->answers())
        QVERIFY(m_server->start());
    m_server->useEnvironment();
}

bool TestPlayerServerTrouble::ringAndHear(IMediaPlayer &player)
{
    MonitorRecorder recorder;
    if (!recorder.start()) {
        qWarning() << recorder.errorText();
        return false;
    }
    player.setFileName(m_tone);
    player.open();
    player.play();
    // Recorded on from before the play: a recorder started afresh now would
    // throw away what it heard before its first samples, on a busy machine
    // the whole of the one-second tone.
    QTest::qWait(1500);
    recorder.stop();
    return recorder.onsetMs(0) >= 0;
}

void TestPlayerServerTrouble::hungServerNeverHoldsTheCaller()
{
    const int threadsBefore = ThreadedMediaPlayer::runningWorkers();
    {
        auto hung = std::make_unique<HungSoundServer>();
        QVERIFY(hung->isListening());
        qputenv("PULSE_SERVER", hung->pulseServer().toUtf8());

        const std::unique_ptr<IMediaPlayer> player = createMediaPlayer();
        connect(player.get(), &IMediaPlayer::failed, this,
                [this](const QString &text) { m_failures << text; });
        // The caller's loop: a timer that keeps asking the player, as the
        // window and the clock do.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            ++ticks;
            player->position();
            player->isLoading();
        });
        ticker.start(20);

        QElapsedTimer calls;
        calls.start();
        player->setFileName(m_tone);
        player->open();
        player->play();
        player->stop();
        player->play();
        QVERIFY2(calls.elapsed() < 500, "a call waited for the hung server");

        QTRY_COMPARE_WITH_TIMEOUT(m_failures.size(), 1, 10000);
        QVERIFY2(ticks >= 20, qPrintable(QString("the loop ticked %1 times").arg(ticks)));
        QVERIFY2(m_failures.first().contains("zil sesi.mp3") &&
                     m_failures.first().contains("yanıt vermedi"),
                 qPrintable(m_failures.first()));
        QVERIFY(!player->isOpen());

        // The next sound tries again, and is reported again.
        player->open();
        player->play();
        QTRY_COMPARE_WITH_TIMEOUT(m_failures.size(), 2, 10000);
        ticker.stop();
    }
    // The server gone, the stuck threads get their error and end.
    QTRY_COMPARE_WITH_TIMEOUT(ThreadedMediaPlayer::runningWorkers(), threadsBefore, 60000);
}

void TestPlayerServerTrouble::secondBellHeardAfterARestart()
{
    const std::unique_ptr<IMediaPlayer> player = createMediaPlayer();
    connect(player.get(), &IMediaPlayer::failed, this,
            [this](const QString &text) { m_failures << text; });
    QVERIFY(ringAndHear(*player));

    QVERIFY(m_server->stop());
    QVERIFY(m_server->start());
    QVERIFY2(ringAndHear(*player), "the bell after the restart was not heard");
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join('\n')));

    // A server that was away at a bell: that bell is reported; once it is
    // back, the next bell is heard.
    QVERIFY(m_server->stop());
    player->setFileName(m_tone);
    player->open();
    player->play();
    QTRY_COMPARE_WITH_TIMEOUT(m_failures.size(), 1, 10000);
    QVERIFY(m_server->start());
    QVERIFY2(ringAndHear(*player), "the bell after the server came back was not heard");
}

void TestPlayerServerTrouble::bellMadeReadyThenServerRestartedIsHeard_data()
{
    QTest::addColumn<bool>("armed");
    QTest::newRow("prepared") << false;
    QTest::newRow("prepared and opened") << true;
}

// A bell is made ready seconds before its minute, maybe opened too; the server
// restarts, and is back before the minute. The stream made ready lived on the
// old server and is dead, though nothing says so: the bell must still be
// heard, and be said started only once it is.
void TestPlayerServerTrouble::bellMadeReadyThenServerRestartedIsHeard()
{
    QFETCH(bool, armed);
    const std::unique_ptr<IMediaPlayer> player = createMediaPlayer();
    connect(player.get(), &IMediaPlayer::failed, this,
            [this](const QString &text) { m_failures << text; });
    connect(player.get(), &IMediaPlayer::started, this, [this] { ++m_started; });
    player->prepare(m_tone);
    player->setFileName(m_tone);
    if (armed) {
        player->open();
        QTRY_VERIFY(!player->isLoading());
    } else {
        QTest::qWait(1000); // the thread gets it ready meanwhile
    }
    QVERIFY(m_server->stop());
    QVERIFY(m_server->start());

    MonitorRecorder recorder;
    QVERIFY2(recorder.start(), qPrintable(recorder.errorText()));
    if (!armed)
        player->open();
    player->playAt(QDateTime::currentMSecsSinceEpoch() + 300);
    QTRY_COMPARE_WITH_TIMEOUT(m_started, 1, 5000);
    QTest::qWait(300);
    recorder.stop();
    QVERIFY2(recorder.onsetMs(0) >= 0, "the bell made ready before the restart was not heard");
    QCOMPARE(m_started, 1);
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join('\n')));
}

// The server goes away while a sound plays: that is reported once, the sound
// stays open, and when the server is back the sound is heard again from where
// it would be by then, and said started again.
void TestPlayerServerTrouble::soundLostMidwayPlaysOnWhenTheServerIsBack()
{
    const std::unique_ptr<IMediaPlayer> player = createMediaPlayer();
    connect(player.get(), &IMediaPlayer::failed, this,
            [this](const QString &text) { m_failures << text; });
    connect(player.get(), &IMediaPlayer::started, this, [this] { ++m_started; });
    player->setFileName(m_longTone);
    player->open();
    player->play();
    QTRY_COMPARE(m_started, 1);
    QTRY_VERIFY(player->position() >= 1000);

    QVERIFY(m_server->stop());
    QElapsedTimer away;
    away.start();
    const qint64 lostAt = player->position();
    QTRY_COMPARE(m_failures.size(), 1);
    QVERIFY(player->isOpen());
    QVERIFY2(m_failures.first().contains("uzun zil.wav"), qPrintable(m_failures.first()));
    QTest::qWait(1500);                           // retried meanwhile, in vain
    QVERIFY(player->position() >= lostAt + 1000); // on by the clock

    QVERIFY(m_server->start());
    const qint64 awayMs = away.elapsed();
    MonitorRecorder recorder;
    QVERIFY2(recorder.start(), qPrintable(recorder.errorText()));
    QTRY_COMPARE_WITH_TIMEOUT(m_started, 2, 5000);
    const qint64 resumedAt = player->position();
    QTest::qWait(300);
    recorder.stop();
    QVERIFY2(recorder.onsetMs(0) >= 0, "the sound was not heard after the server came back");
    QCOMPARE(m_failures.size(), 1);
    QVERIFY(player->isOpen());
    // From where it would be by the wall clock, not from where it was lost.
    QVERIFY2(resumedAt >= lostAt + awayMs - 100 && resumedAt < player->length(),
             qPrintable(QStringLiteral("lost at %1 ms, away %2 ms, back at %3 ms")
                            .arg(lostAt)
                            .arg(awayMs)
                            .arg(resumedAt)));
}

QTEST_GUILESS_MAIN(TestPlayerServerTrouble)
#include "TestPlayerServerTrouble.moc"
