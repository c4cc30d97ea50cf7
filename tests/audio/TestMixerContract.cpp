// The master mixer's contract as one table of cases, run against the fake
// mixer, ALSA's mixer on a sound server and the program's mixer over it, so
// that the fake the volume tests rely on cannot drift from the real ones.
#include "FakeMixer.h"
#include "SoundServer.h"

#include "audio/AlsaMixer.h"
#include "audio/AudioBackend.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

QString pactl(const QStringList &arguments)
{
    QProcess process;
    process.start("pactl", arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

enum class Backend
{
    Fake,
    Alsa,
    Program
};

// One kind of mixer and where its mute switch can be seen.
class MixerDriver
{
public:
    virtual ~MixerDriver() = default;
    virtual IMixer &mixer() = 0;
    virtual bool muted() const = 0;
};

class FakeDriver : public MixerDriver
{
public:
    IMixer &mixer() override { return m_mixer; }
    bool muted() const override { return m_mixer.muted; }

private:
    FakeMixer m_mixer;
};

class ServerDriver : public MixerDriver
{
public:
    explicit ServerDriver(std::unique_ptr<IMixer> mixer) : m_mixer(std::move(mixer)) {}
    IMixer &mixer() override { return *m_mixer; }
    bool muted() const override
    {
        return pactl({"get-sink-mute", "@DEFAULT_SINK@"}).contains("yes");
    }

private:
    std::unique_ptr<IMixer> m_mixer;
};

} // namespace

Q_DECLARE_METATYPE(Backend)

class TestMixerContract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void channels_data();
    void channels();
    void muteKeepsTheChannels_data();
    void muteKeepsTheChannels();

private:
    void addBackends();

    QString m_savedVolume;
    QString m_savedMute;
    std::unique_ptr<MixerDriver> m_driver;
};

void TestMixerContract::initTestCase()
{
    REQUIRE_SOUND_SERVER();
    // "Volume: front-left: 65536 / 100% / 0,00 dB, front-right: ..." and "Mute: no"
    m_savedVolume = pactl({"get-sink-volume", "@DEFAULT_SINK@"});
    m_savedMute = pactl({"get-sink-mute", "@DEFAULT_SINK@"});
    QVERIFY(!m_savedVolume.isEmpty());
}

void TestMixerContract::init()
{
    QFETCH(Backend, backend);
    if (backend == Backend::Fake)
        m_driver = std::make_unique<FakeDriver>();
    else if (backend == Backend::Alsa)
        m_driver = std::make_unique<ServerDriver>(std::make_unique<AlsaMixer>());
    else
        m_driver = std::make_unique<ServerDriver>(createMasterMixer());
}

void TestMixerContract::cleanup()
{
    m_driver.reset();
    // Leaves the output as it was (the test server's is at 100 %).
    QStringList volume{"set-sink-volume", "@DEFAULT_SINK@"};
    static const QRegularExpression raw(QStringLiteral("(\\d+) /"));
    for (auto it = raw.globalMatch(m_savedVolume); it.hasNext();)
        volume << it.next().captured(1);
    pactl(volume);
    pactl({"set-sink-mute", "@DEFAULT_SINK@", m_savedMute.contains("yes") ? "1" : "0"});
}

void TestMixerContract::addBackends()
{
    QTest::addColumn<Backend>("backend");
}

void TestMixerContract::channels_data()
{
    addBackends();
    QTest::addColumn<unsigned>("left");
    QTest::addColumn<unsigned>("right");
    QTest::addColumn<unsigned>("readLeft");
    QTest::addColumn<unsigned>("readRight");

    // Each case runs on every mixer, one row after the other.
    const auto add = [](const char *name, unsigned left, unsigned right, unsigned readLeft,
                        unsigned readRight) {
        QTest::addRow("fake: %s", name) << Backend::Fake << left << right << readLeft << readRight;
        QTest::addRow("alsa: %s", name) << Backend::Alsa << left << right << readLeft << readRight;
        QTest::addRow("program: %s", name)
            << Backend::Program << left << right << readLeft << readRight;
    };
    // The volume's arithmetic relies on values read back as written.
    add("silent", 0, 0, 0, 0);
    add("lowest step", 1, 1, 1, 1);
    add("95 %", 62258, 62258, 62258, 62258);
    add("just under half", 32767, 32767, 32767, 32767);
    add("just over half", 32768, 32768, 32768, 32768);
    add("full", 65535, 65535, 65535, 65535);
    add("right heavy", 32767, 65535, 32767, 65535);
    add("left only", 65535, 0, 65535, 0);
    add("above the scale is full", 70000, 65536, 65535, 65535);
}

void TestMixerContract::channels()
{
    QFETCH(unsigned, left);
    QFETCH(unsigned, right);
    QFETCH(unsigned, readLeft);
    QFETCH(unsigned, readRight);
    IMixer &mixer = m_driver->mixer();

    mixer.setChannels(left, right);
    unsigned l = 0;
    unsigned r = 0;
    mixer.channels(l, r);
    QCOMPARE(l, readLeft);
    QCOMPARE(r, readRight);
}

void TestMixerContract::muteKeepsTheChannels_data()
{
    addBackends();
    QTest::newRow("fake") << Backend::Fake;
    QTest::newRow("alsa") << Backend::Alsa;
    QTest::newRow("program") << Backend::Program;
}

// Muting is a switch of its own: the channels keep their values through it.
void TestMixerContract::muteKeepsTheChannels()
{
    IMixer &mixer = m_driver->mixer();
    mixer.setChannels(30000, 40000);
    unsigned l = 0;
    unsigned r = 0;
    for (const bool mute : {true, false, true}) {
        mixer.setMute(mute);
        // The program's mixer applies it on a thread of its own.
        QTRY_COMPARE(m_driver->muted(), mute);
        mixer.channels(l, r);
        QCOMPARE(l, 30000u);
        QCOMPARE(r, 40000u);
    }
}

QTEST_GUILESS_MAIN(TestMixerContract)
#include "TestMixerContract.moc"
