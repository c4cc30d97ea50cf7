// A sound is heard at its own level from its first sample. The program's
// players and master volume as the program wires them, on a sound server of
// this suite's own with its output recorded: after a loud sound, a quiet bell
// armed for a boundary (its volume wished for that boundary) or rung at once
// (its volume set first) must not begin at the loud sound's level, nor after
// the sound server restarted (a new server starts at full volume).
#include "MonitorRecorder.h"
#include "PrivateSoundServer.h"
#include "SoundFiles.h"

#include "audio/AudioBackend.h"
#include "audio/GstMediaPlayer.h"
#include "audio/MasterVolume.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

class TestSoundOnsetLevel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void quietBellAfterALoudSound_data();
    void quietBellAfterALoudSound();

private:
    QTemporaryDir m_folder;
    QString m_tone;
    std::unique_ptr<PrivateSoundServer> m_server;
};

void TestSoundOnsetLevel::initTestCase()
{
    if (!PrivateSoundServer::isInstalled()) {
        if (qgetenv("CI") == "true")
            QFAIL("pulseaudio and pactl are needed");
        QSKIP("pulseaudio and pactl are needed");
    }
    // A WAV: no encoder's lead-in softens the first milliseconds.
    m_tone = m_folder.filePath("zil.wav");
    QVERIFY2(SoundFiles::makeToneWav(m_tone, 2.0), qPrintable(SoundFiles::lastError()));
    m_server = std::make_unique<PrivateSoundServer>();
    // Before this process's first connection to any sound server.
    m_server->useEnvironment();
    QVERIFY(m_server->start());
    // GStreamer finds its plugins once, not in the first row's time.
    GstMediaPlayer::warmUp();
}

void TestSoundOnsetLevel::cleanup()
{
    if (!m_server->answers())
        QVERIFY(m_server->start());
}

void TestSoundOnsetLevel::quietBellAfterALoudSound_data()
{
    QTest::addColumn<bool>("armed");     // played at a set time, its volume wished for it
    QTest::addColumn<bool>("restarted"); // the sound server restarts between the two

    QTest::newRow("armed") << true << false;
    QTest::newRow("rung at once") << false << false;
    QTest::newRow("armed, server restarted") << true << true;
    QTest::newRow("rung at once, server restarted") << false << true;
}

void TestSoundOnsetLevel::quietBellAfterALoudSound()
{
    QFETCH(bool, armed);
    QFETCH(bool, restarted);
    const std::unique_ptr<IMixer> mixer = createMasterMixer();
    MasterVolume volume(*mixer);
    const std::unique_ptr<IMediaPlayer> player = createMediaPlayer(*mixer);
    int started = 0;
    connect(player.get(), &IMediaPlayer::started, this, [&started] { ++started; });

    // The exit bell, at full volume.
    setMasterVolume(volume, 100);
    player->setFileName(m_tone);
    player->open();
    player->play();
    QTRY_COMPARE(started, 1);
    QTest::qWait(300);
    player->stop();
    if (restarted) {
        QVERIFY(m_server->stop());
        QVERIFY(m_server->start());
    }
    QTest::qWait(300); // the output falls silent

    // The teacher bell, at 30 %, as the bells' engine gives it.
    MonitorRecorder recorder;
    QVERIFY2(recorder.start(), qPrintable(recorder.errorText()));
    player->setFileName(m_tone);
    if (armed) {
        const qint64 boundary = QDateTime::currentMSecsSinceEpoch() + 400;
        player->open();
        player->playAt(boundary);
        volume.setVolumeAt(30, boundary);
        volume.setMuteAt(false, boundary);
    } else {
        setMasterVolume(volume, 30);
        volume.setMute(false);
        player->open();
        player->play();
    }
    QTRY_COMPARE_WITH_TIMEOUT(started, 2, 5000);
    QTest::qWait(800);
    recorder.stop();

    const qsizetype onset = recorder.firstSoundFrame();
    QVERIFY2(onset >= 0, "the bell was not heard");
    constexpr qsizetype Ms = MonitorRecorder::Rate / 1000;
    const double first = recorder.levelDb(onset, 10 * Ms);
    // The rest by its usual 10 ms: a busy machine may drop a stretch.
    QList<double> windows;
    for (int ms = 50; ms < 550; ms += 10)
        windows << recorder.levelDb(onset + ms * Ms, 10 * Ms);
    std::sort(windows.begin(), windows.end());
    const double rest = windows.at(windows.size() / 2);
    const QString levels = QStringLiteral("first 10 ms %1 dBFS, then %2 dBFS")
                               .arg(first, 0, 'f', 1)
                               .arg(rest, 0, 'f', 1);
    qInfo("%s", qPrintable(levels));
    // The tone is about -9 dBFS at full volume.
    QVERIFY2(rest < -20, qPrintable("not at its own volume: " + levels));
    QVERIFY2(std::abs(first - rest) <= 1, qPrintable("began at another level: " + levels));
}

QTEST_GUILESS_MAIN(TestSoundOnsetLevel)
#include "TestSoundOnsetLevel.moc"
