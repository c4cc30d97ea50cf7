// The program's player when the sound server is in trouble. One that hangs
// (accepts and never answers) never holds up the caller: its event loop runs
// on, the sound is reported as failed once, after the deadline. One that
// restarts between two bells: the second bell is heard. Runs on a server of
// its own, never on the shared test server.
#include "MonitorRecorder.h"
#include "PrivateSoundServer.h"
#include "SoundFiles.h"

#include "HungSoundServer.h"
#include "audio/AudioBackend.h"
#include "audio/ThreadedMediaPlayer.h"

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

private:
    // Opens and plays the tone; returns whether it was heard.
    bool ringAndHear(IMediaPlayer &player);

    QTemporaryDir m_folder;
    QString m_tone;
    std::unique_ptr<PrivateSoundServer> m_server;
    QStringList m_failures;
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
    QVERIFY2(SoundFiles::makeToneWav(wav, 1.0) && SoundFiles::encode(wav, m_tone),
             qPrintable(SoundFiles::lastError()));
    m_server = std::make_unique<PrivateSoundServer>();
    m_server->useEnvironment();
    QVERIFY(m_server->start());
}

void TestPlayerServerTrouble::cleanup()
{
    m_failures.clear();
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
    recorder.record(1500);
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
        player->setFailureHandler([this](const QString &text) { m_failures << text; });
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
    player->setFailureHandler([this](const QString &text) { m_failures << text; });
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

QTEST_GUILESS_MAIN(TestPlayerServerTrouble)
#include "TestPlayerServerTrouble.moc"
