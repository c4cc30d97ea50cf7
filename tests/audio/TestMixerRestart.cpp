// The master volume across a sound server that restarts, or starts after the
// program: the next write reaches the new server, with no restart of the
// program. Runs on a server of its own, never on the shared test server.
#include "PrivateSoundServer.h"

#include "audio/AlsaMixer.h"
#include "audio/AudioBackend.h"

#include <QTest>

#include <memory>

namespace {

// Channel value for a percentage, as the volume control writes it.
unsigned level(int percent)
{
    return static_cast<unsigned>(percent * 65535 / 100);
}

} // namespace

class TestMixerRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void nextWriteReachesTheNewServer_data();
    void nextWriteReachesTheNewServer();

private:
    std::unique_ptr<PrivateSoundServer> m_server;
};

void TestMixerRestart::initTestCase()
{
    if (!PrivateSoundServer::isInstalled()) {
        if (qgetenv("CI") == "true")
            QFAIL("pulseaudio and pactl are needed");
        QSKIP("pulseaudio and pactl are needed");
    }
    m_server = std::make_unique<PrivateSoundServer>();
    // Before this process's first connection to any sound server.
    m_server->useEnvironment();
}

void TestMixerRestart::cleanup()
{
    QVERIFY(m_server->stop());
}

void TestMixerRestart::nextWriteReachesTheNewServer_data()
{
    QTest::addColumn<bool>("threaded");    // the program's mixer, or ALSA's directly
    QTest::addColumn<bool>("startedLate"); // no server at first, or one that restarts

    QTest::newRow("alsa, restarted") << false << false;
    QTest::newRow("alsa, started late") << false << true;
    QTest::newRow("program, restarted") << true << false;
    QTest::newRow("program, started late") << true << true;
}

void TestMixerRestart::nextWriteReachesTheNewServer()
{
    QFETCH(bool, threaded);
    QFETCH(bool, startedLate);
    if (!startedLate)
        QVERIFY(m_server->start());
    const std::unique_ptr<IMixer> mixer =
        threaded ? createMasterMixer() : std::make_unique<AlsaMixer>();

    mixer->setChannels(level(40), level(40));
    if (!startedLate) {
        QTRY_COMPARE(m_server->volumePercent(), QList<int>({40, 40}));
        QVERIFY(m_server->stop());
    }
    // The new server starts at 100 %, unmuted.
    QVERIFY(m_server->start());

    mixer->setChannels(level(70), level(30));
    mixer->setMute(true);
    QTRY_COMPARE(m_server->volumePercent(), QList<int>({70, 30}));
    QTRY_VERIFY(m_server->muted());
}

QTEST_GUILESS_MAIN(TestMixerRestart)
#include "TestMixerRestart.moc"
