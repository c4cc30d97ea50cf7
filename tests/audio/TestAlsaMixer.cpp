// The master volume on a real sound server, read back with pactl.
#include "SoundServer.h"

#include "audio/AlsaMixer.h"
#include "audio/MasterVolume.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString pactl(const QStringList &arguments)
{
    QProcess process;
    process.start("pactl", arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The default output's channels as pactl shows them: raw value and percent.
struct SinkVolume
{
    QList<int> raw;
    QList<int> percent;
};

SinkVolume sinkVolume()
{
    SinkVolume volume;
    const QString text = pactl({"get-sink-volume", "@DEFAULT_SINK@"});
    static const QRegularExpression channel(QStringLiteral("(\\d+) /\\s*(\\d+)%"));
    for (auto it = channel.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        volume.raw << match.captured(1).toInt();
        volume.percent << match.captured(2).toInt();
    }
    return volume;
}

bool sinkMuted()
{
    return pactl({"get-sink-mute", "@DEFAULT_SINK@"}).contains("yes");
}

} // namespace

class TestAlsaMixer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void masterVolume_data();
    void masterVolume();
    void startStateOnTheServer();
    void readsWhatOthersSet();
    void noServerBreaksNothing_data();
    void noServerBreaksNothing();

private:
    SinkVolume m_saved;
    bool m_savedMute = false;
};

void TestAlsaMixer::initTestCase()
{
    REQUIRE_SOUND_SERVER();
    m_saved = sinkVolume();
    QVERIFY(!m_saved.raw.isEmpty());
    m_savedMute = sinkMuted();
}

void TestAlsaMixer::cleanup()
{
    // Leaves the output as it was (the test server's is at 100 %).
    QStringList arguments{"set-sink-volume", "@DEFAULT_SINK@"};
    for (const int raw : m_saved.raw)
        arguments << QString::number(raw);
    pactl(arguments);
    pactl({"set-sink-mute", "@DEFAULT_SINK@", m_savedMute ? "1" : "0"});
}

void TestAlsaMixer::masterVolume_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("raw");      // PulseAudio's scale is 0..65536
    QTest::addColumn<int>("readBack"); // the controller's truncating arithmetic

    QTest::newRow("0") << 0 << 0 << 0;
    QTest::newRow("95") << 95 << 62259 << 94;
    QTest::newRow("100") << 100 << 65536 << 100;
}

void TestAlsaMixer::masterVolume()
{
    QFETCH(int, percent);
    QFETCH(int, raw);
    QFETCH(int, readBack);
    pactl({"set-sink-volume", "@DEFAULT_SINK@", "40%"});
    AlsaMixer mixer;
    MasterVolume controller(mixer);

    setMasterVolume(controller, percent);
    const SinkVolume volume = sinkVolume();
    QCOMPARE(volume.percent, QList<int>({percent, percent}));
    QCOMPARE(volume.raw, QList<int>({raw, raw}));
    QCOMPARE(controller.volume(), readBack);
}

void TestAlsaMixer::startStateOnTheServer()
{
    pactl({"set-sink-volume", "@DEFAULT_SINK@", "30%", "70%"});
    pactl({"set-sink-mute", "@DEFAULT_SINK@", "1"});
    AlsaMixer mixer;
    MasterVolume controller(mixer);
    QVERIFY(!sinkMuted());

    controller.applyStoredProperties();
    QCOMPARE(sinkVolume().percent, QList<int>({95, 95}));
    QVERIFY(!sinkMuted());
    QCOMPARE(controller.balance(), 0);
}

void TestAlsaMixer::readsWhatOthersSet()
{
    AlsaMixer mixer;
    MasterVolume controller(mixer);
    setMasterVolume(controller, 60);
    QCOMPARE(controller.volume(), 60);

    // Someone moves the desktop's volume: reads see it once the server's
    // change notice has come in.
    pactl({"set-sink-volume", "@DEFAULT_SINK@", "40%", "20%"});
    QTRY_COMPARE(controller.volume(), 40);
    QCOMPARE(controller.balance(), -50);
}

void TestAlsaMixer::noServerBreaksNothing_data()
{
    QTest::addColumn<QString>("mixer");
    QTest::addColumn<QString>("output"); // the channels read back, and the volume

    // ALSA's mixer has nothing to read.
    QTest::newRow("alsa") << "alsa-mixer"
                          << "0 0 0";
    // The program's mixer reads back what it was last told.
    QTest::newRow("program") << "mixer"
                             << "62258 62258 94";
}

// Without a sound server or a device nothing is reported and nothing breaks.
void TestAlsaMixer::noServerBreaksNothing()
{
    QFETCH(QString, mixer);
    QFETCH(QString, output);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QProcessEnvironment environment = environmentWithoutSound(dir);

    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(AUDIO_PROBE, {mixer});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), output);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardError()), QString());
}

QTEST_GUILESS_MAIN(TestAlsaMixer)
#include "TestAlsaMixer.moc"
