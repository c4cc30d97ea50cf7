// The threaded mixer: calls that never wait, whatever the mixer behind it
// does. Fake inner mixers stand for a sound server that can hang; the real
// ALSA mixer is tried against a socket that never answers.
#include "HungSoundServer.h"

#include "audio/AlsaMixer.h"
#include "audio/AudioBackend.h"
#include "audio/MasterVolume.h"
#include "audio/ThreadedMixer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Channels = std::pair<unsigned, unsigned>;
using namespace std::chrono_literals;

// Short, so that the cases past a deadline run quickly.
constexpr std::chrono::milliseconds Deadline{200};

// A sound server as the fake mixers see it: the values that arrived, and a
// switch that holds every call (making a mixer included) while it is hung.
class FakeServer
{
    template <typename Get> auto locked(Get &&get) const
    {
        const std::lock_guard lock(m_mutex);
        return get();
    }

public:
    void hang()
    {
        const std::lock_guard lock(m_mutex);
        m_hung = true;
    }
    void answer()
    {
        const std::lock_guard lock(m_mutex);
        m_hung = false;
        m_held.reset();
        m_answered.notify_all();
    }
    // Answers every call but the oldest one waiting, and the calls to come.
    void answerAllButTheOldest()
    {
        const std::lock_guard lock(m_mutex);
        if (!m_waiting.empty())
            m_held = *m_waiting.begin();
        m_answered.notify_all();
    }
    bool hung() const
    {
        return locked([this] { return m_hung; });
    }

    // Waits while hung, then runs what the call does.
    template <typename Work> void serve(Work &&work)
    {
        std::unique_lock lock(m_mutex);
        const int ticket = m_nextTicket++;
        m_waiting.insert(ticket);
        m_answered.wait(lock, [&] { return !m_hung || (m_held && ticket > *m_held); });
        m_waiting.erase(ticket);
        work();
    }

    int callsWaiting() const
    {
        return locked([this] { return int(m_waiting.size()); });
    }
    int mixersAlive() const
    {
        return locked([this] { return m_mixersAlive; });
    }
    Channels channels() const
    {
        return locked([this] { return m_channels; });
    }
    bool muted() const
    {
        return locked([this] { return m_muted; });
    }
    std::vector<Channels> written() const
    {
        return locked([this] { return m_written; });
    }
    // When each write arrived, in milliseconds of the wall clock.
    std::vector<qint64> writtenAt() const
    {
        return locked([this] { return m_writtenAt; });
    }
    std::optional<qint64> mutedAt() const
    {
        return locked([this] { return m_mutedAt; });
    }

    void gone()
    {
        const std::lock_guard lock(m_mutex);
        --m_mixersAlive;
    }
    // Called inside serve().
    void made() { ++m_mixersAlive; }
    void write(Channels channels)
    {
        m_channels = channels;
        m_written.push_back(channels);
        m_writtenAt.push_back(QDateTime::currentMSecsSinceEpoch());
    }
    void writeMute(bool mute)
    {
        m_muted = mute;
        m_mutedAt = QDateTime::currentMSecsSinceEpoch();
    }
    Channels read() const { return m_channels; }

    void setChannels(Channels channels)
    {
        const std::lock_guard lock(m_mutex);
        m_channels = channels;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_hung = false;
    // The calls waiting while hung, in the order they came.
    std::set<int> m_waiting;
    int m_nextTicket = 0;
    std::optional<int> m_held;
    int m_mixersAlive = 0;
    Channels m_channels{0, 0};
    bool m_muted = false;
    std::vector<Channels> m_written;
    std::vector<qint64> m_writtenAt;
    std::optional<qint64> m_mutedAt;
};

// One connection to the fake server. It keeps the server alive, as an
// abandoned worker may still use it after the test is over.
class ServerMixer : public IMixer
{
public:
    explicit ServerMixer(std::shared_ptr<FakeServer> server) : m_server(std::move(server)) {}
    ~ServerMixer() override { m_server->gone(); }

    void setChannels(unsigned left, unsigned right) override
    {
        m_server->serve([&] { m_server->write({left, right}); });
    }
    void channels(unsigned &left, unsigned &right) const override
    {
        m_server->serve([&] { std::tie(left, right) = m_server->read(); });
    }
    void setMute(bool mute) override
    {
        m_server->serve([&] { m_server->writeMute(mute); });
    }

private:
    std::shared_ptr<FakeServer> m_server;
};

ThreadedMixer::Factory connectTo(const std::shared_ptr<FakeServer> &server)
{
    return [server]() -> std::unique_ptr<IMixer> {
        server->serve([&] { server->made(); });
        return std::make_unique<ServerMixer>(server);
    };
}

Channels channelsOf(const IMixer &mixer)
{
    Channels channels{1, 1};
    mixer.channels(channels.first, channels.second);
    return channels;
}

// Answers for a hung server after a while, so that a call that waits for it
// fails the test instead of hanging it; the test then sees the server answered.
class Rescue
{
public:
    explicit Rescue(std::shared_ptr<FakeServer> server)
        : m_thread([server](std::stop_token stop) {
              std::mutex mutex;
              std::condition_variable_any wake;
              std::unique_lock lock(mutex);
              if (!wake.wait_for(lock, stop, 20s, [] { return false; }))
                  if (!stop.stop_requested())
                      server->answer();
          })
    {
    }

private:
    std::jthread m_thread;
};

// How often each of the mixer's threads has gone to sleep: a thread that
// sleeps until it is woken adds nothing while idle, one that polls adds one
// each time round.
std::map<QString, long> sleepsOfMixerThreads()
{
    std::map<QString, long> sleeps;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &thread : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(thread + QStringLiteral("/comm")));
        QFile status(tasks.filePath(thread + QStringLiteral("/status")));
        if (!name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("mixer-") ||
            !status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                sleeps[thread] = line.mid(line.indexOf(':') + 1).trimmed().toLong();
    }
    return sleeps;
}

} // namespace

class TestThreadedMixer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void appliesWhatIsWanted();
    void readsTheMixerBeforeAnyWrite();
    void callsReturnWhileTheMixerIsStuck();
    void freshWorkerTakesTheNewestStateAfterTheDeadline();
    void stuckWorkersAreBounded();
    void destroyedWhileStuck();
    void idleThreadsSleep();

    void timedWishAppliesAtItsTime();
    void timedWishGivesWay_data();
    void timedWishGivesWay();
    void waitingForAWishSleeps();
    void timedWishOutlivesAStuckWorker();
    void levelGateWaitsForTheLevel();
    void levelGateIsBounded();

    void realMixerOnAHungServer();
    void programEndsWhileTheServerHangs();

private:
    std::unique_ptr<ThreadedMixer> makeMixer()
    {
        return std::make_unique<ThreadedMixer>(connectTo(m_server), Deadline);
    }
    // Waits until one mixer call is held by the hung server.
    bool waitUntilStuck()
    {
        return QTest::qWaitFor([this] { return m_server->callsWaiting() > 0; });
    }

    HungSoundServer m_hungSoundServer;
    std::shared_ptr<FakeServer> m_server;
    std::unique_ptr<Rescue> m_rescue;
};

void TestThreadedMixer::initTestCase()
{
    // Nothing in this suite may reach a real sound server: the ALSA mixer
    // connects to one that never answers.
    QVERIFY(m_hungSoundServer.isListening());
    qputenv("PULSE_SERVER", m_hungSoundServer.pulseServer().toUtf8());
}

void TestThreadedMixer::init()
{
    m_server = std::make_shared<FakeServer>();
    m_rescue = std::make_unique<Rescue>(m_server);
}

void TestThreadedMixer::cleanup()
{
    m_rescue.reset();
    m_server->answer();
    // Abandoned workers finish and close their mixers on their own.
    QTRY_COMPARE(m_server->mixersAlive(), 0);
}

void TestThreadedMixer::appliesWhatIsWanted()
{
    const auto mixer = makeMixer();
    for (const auto &[channels, mute] :
         {std::pair{Channels{30000, 40000}, true}, std::pair{Channels{65535, 0}, false}}) {
        mixer->setChannels(channels.first, channels.second);
        mixer->setMute(mute);
        QCOMPARE(channelsOf(*mixer), channels);
        QTRY_COMPARE(m_server->channels(), channels);
        QTRY_COMPARE(m_server->muted(), mute);
    }
    // Above the scale is full, as on the real mixer.
    mixer->setChannels(70000, 65536);
    QCOMPARE(channelsOf(*mixer), Channels(65535, 65535));
    QTRY_COMPARE(m_server->channels(), Channels(65535, 65535));
}

void TestThreadedMixer::readsTheMixerBeforeAnyWrite()
{
    m_server->setChannels({1000, 3000});
    const auto mixer = makeMixer();
    QTRY_COMPARE(channelsOf(*mixer), Channels(1000, 3000));

    // Once written, the wanted values are what it reads, applied yet or not.
    m_server->hang();
    mixer->setChannels(5000, 6000);
    QCOMPARE(channelsOf(*mixer), Channels(5000, 6000));
    QVERIFY(m_server->hung());
}

void TestThreadedMixer::callsReturnWhileTheMixerIsStuck()
{
    m_server->hang();
    const auto mixer = makeMixer();
    mixer->setChannels(100, 100);
    QVERIFY(waitUntilStuck());

    // The window's thread goes on: a timer keeps firing, and each of its
    // ticks calls the mixer.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        mixer->setChannels(ticks, ticks);
        mixer->setMute(ticks % 2 == 0);
        QCOMPARE(channelsOf(*mixer), Channels(ticks, ticks));
    });
    timer.start(10ms);
    QTRY_VERIFY(ticks >= 30);
    timer.stop();
    QVERIFY2(m_server->hung(), "a call waited for the stuck mixer");
    QVERIFY(m_server->callsWaiting() > 0);

    m_server->answer();
    QTRY_COMPARE(m_server->channels(), Channels(ticks, ticks));
    QTRY_COMPARE(m_server->muted(), ticks % 2 == 0);
}

void TestThreadedMixer::freshWorkerTakesTheNewestStateAfterTheDeadline()
{
    m_server->setChannels({5, 5});
    const auto mixer = makeMixer();
    QTRY_COMPARE(channelsOf(*mixer), Channels(5, 5));
    m_server->hang();
    mixer->setChannels(1, 1);
    QVERIFY(waitUntilStuck());
    // Written while the first worker is stuck: only the newest counts.
    for (unsigned level = 2; level <= 100; ++level)
        mixer->setChannels(level, level);
    mixer->setMute(true);

    // A fresh worker starts and waits for the server as well.
    QTRY_COMPARE(m_server->callsWaiting(), 2);
    m_server->answerAllButTheOldest();
    QTRY_COMPARE(m_server->channels(), Channels(100, 100));
    QTRY_COMPARE(m_server->muted(), true);

    // The stuck worker's write lands last; the newest values are written again.
    m_server->answer();
    QTRY_COMPARE(m_server->mixersAlive(), 1);
    QTRY_COMPARE(m_server->channels(), Channels(100, 100));
    QCOMPARE(m_server->callsWaiting(), 0);
    for (const Channels &written : m_server->written())
        QVERIFY2(written == Channels(1, 1) || written == Channels(100, 100),
                 qPrintable(QString("%1 was written").arg(written.first)));
}

void TestThreadedMixer::stuckWorkersAreBounded()
{
    m_server->hang();
    const auto mixer = makeMixer();
    mixer->setChannels(7, 7);
    const int most = ThreadedMixer::MaxStuckWorkers + 1;
    QTRY_COMPARE(m_server->callsWaiting(), most);
    QTest::qWait(Deadline.count() * 4);
    QCOMPARE(m_server->callsWaiting(), most);

    // Once the server answers, the newest state still arrives.
    mixer->setChannels(8, 8);
    m_server->answer();
    QTRY_COMPARE(m_server->channels(), Channels(8, 8));
}

void TestThreadedMixer::destroyedWhileStuck()
{
    m_server->setChannels({5, 5});
    auto mixer = makeMixer();
    QTRY_COMPARE(channelsOf(*mixer), Channels(5, 5));
    m_server->hang();
    mixer->setChannels(9, 9);
    QVERIFY(waitUntilStuck());
    mixer.reset();
    QVERIFY2(m_server->hung(), "the destructor waited for the stuck mixer");

    // The worker finishes its call later and leaves on its own (cleanup()
    // waits for its mixer to close); nothing else is written.
    m_server->answer();
    QTRY_COMPARE(m_server->channels(), Channels(9, 9));
}

void TestThreadedMixer::idleThreadsSleep()
{
    const auto mixer = makeMixer();
    mixer->setChannels(10, 10);
    QTRY_COMPARE(m_server->channels(), Channels(10, 10));
    // The worker and the watchdog, once earlier cases' workers have left.
    QTRY_COMPARE(sleepsOfMixerThreads().size(), 2u);
    const std::map<QString, long> before = sleepsOfMixerThreads();
    QTest::qWait(1000);
    const std::map<QString, long> after = sleepsOfMixerThreads();
    QCOMPARE(after.size(), 2u);
    for (const auto &[thread, sleeps] : after) {
        QVERIFY(before.count(thread));
        QVERIFY2(sleeps - before.at(thread) <= 1,
                 qPrintable(QString("thread %1 woke %2 times in 1 s idle")
                                .arg(thread)
                                .arg(sleeps - before.at(thread))));
    }
}

// A volume wished for a wall-clock time reaches the mixer then, not before,
// and the caller reads the standing values until it is due.
void TestThreadedMixer::timedWishAppliesAtItsTime()
{
    const auto mixer = makeMixer();
    mixer->setChannels(100, 100);
    mixer->setMute(true);
    QTRY_COMPARE(m_server->channels(), Channels(100, 100));
    QTRY_COMPARE(m_server->muted(), true);

    const qint64 due = QDateTime::currentMSecsSinceEpoch() + 300;
    mixer->setChannelsAt(200, 300, due);
    mixer->setMuteAt(false, due);
    QCOMPARE(channelsOf(*mixer), Channels(100, 100));

    QTRY_COMPARE(m_server->channels(), Channels(200, 300));
    QTRY_COMPARE(m_server->muted(), false);
    QCOMPARE(channelsOf(*mixer), Channels(200, 300));
    QVERIFY2(m_server->writtenAt().back() >= due,
             qPrintable(QString("applied %1 ms early").arg(due - m_server->writtenAt().back())));
    QVERIFY(*m_server->mutedAt() >= due);
    QCOMPARE(m_server->written().size(), 2u);

    // A time already past is set at once.
    mixer->setChannelsAt(400, 400, QDateTime::currentMSecsSinceEpoch() - 1000);
    QCOMPARE(channelsOf(*mixer), Channels(400, 400));
    QTRY_COMPARE(m_server->channels(), Channels(400, 400));
}

void TestThreadedMixer::timedWishGivesWay_data()
{
    // What comes after a wish of 200 due in 300 ms.
    QTest::addColumn<QString>("after");
    QTest::addColumn<unsigned>("level"); // the level the mixer ends at
    QTest::newRow("a plain set") << "plain" << 50u;
    QTest::newRow("a newer wish") << "wish" << 60u;
    QTest::newRow("a cancel") << "cancel" << 100u;
}

// A newer plain write, or a newer wish, supersedes a wish not yet due; a
// cancelled one never arrives. A mute wish due later marks when the first
// one's time has passed.
void TestThreadedMixer::timedWishGivesWay()
{
    QFETCH(QString, after);
    QFETCH(unsigned, level);
    const auto mixer = makeMixer();
    mixer->setChannels(100, 100);
    QTRY_COMPARE(m_server->channels(), Channels(100, 100));

    const qint64 due = QDateTime::currentMSecsSinceEpoch() + 300;
    mixer->setChannelsAt(200, 200, due);
    if (after == "plain")
        mixer->setChannels(50, 50);
    else if (after == "wish")
        mixer->setChannelsAt(60, 60, due + 50);
    else
        mixer->cancelTimed();
    mixer->setMuteAt(true, due + 100);

    QTRY_COMPARE(m_server->muted(), true);
    QCOMPARE(m_server->channels(), Channels(level, level));
    QCOMPARE(channelsOf(*mixer), Channels(level, level));
    for (const Channels &written : m_server->written())
        QVERIFY2(written.first != 200, "the superseded wish was applied");
}

// While a wish waits for its time, the worker sleeps until then.
void TestThreadedMixer::waitingForAWishSleeps()
{
    const auto mixer = makeMixer();
    mixer->setChannels(10, 10);
    QTRY_COMPARE(m_server->channels(), Channels(10, 10));
    QTRY_COMPARE(sleepsOfMixerThreads().size(), 2u);
    mixer->setChannelsAt(20, 20, QDateTime::currentMSecsSinceEpoch() + 60000);
    QTest::qWait(50); // the worker takes the wish in and aims its wait
    const std::map<QString, long> before = sleepsOfMixerThreads();
    QTest::qWait(1000);
    const std::map<QString, long> after = sleepsOfMixerThreads();
    for (const auto &[thread, sleeps] : after) {
        QVERIFY(before.count(thread));
        QVERIFY2(sleeps - before.at(thread) <= 1,
                 qPrintable(QString("thread %1 woke %2 times in 1 s waiting")
                                .arg(thread)
                                .arg(sleeps - before.at(thread))));
    }
    QCOMPARE(m_server->channels(), Channels(10, 10));
}

// A wish that falls due while the worker is stuck is applied by the fresh
// worker that replaces it.
void TestThreadedMixer::timedWishOutlivesAStuckWorker()
{
    const auto mixer = makeMixer();
    mixer->setChannels(5, 5);
    QTRY_COMPARE(m_server->channels(), Channels(5, 5));
    m_server->hang();
    mixer->setChannels(1, 1);
    QVERIFY(waitUntilStuck());
    const qint64 due = QDateTime::currentMSecsSinceEpoch() + 50;
    mixer->setChannelsAt(7, 7, due);

    QTRY_COMPARE(m_server->callsWaiting(), 2);
    m_server->answerAllButTheOldest();
    QTRY_COMPARE(m_server->channels(), Channels(7, 7));
    m_server->answer();
    QTRY_COMPARE(m_server->mixersAlive(), 1);
    QTRY_COMPARE(m_server->channels(), Channels(7, 7));
}

// A sound starts only once its level is in place: the gate, called on a
// player's thread, returns once every write made so far, and the wishes due
// by the sound's time, have reached the mixer; a wish due later is left for
// its time.
void TestThreadedMixer::levelGateWaitsForTheLevel()
{
    const auto mixer = makeMixer();
    const IMixer::LevelGate gate = mixer->levelGate();
    QVERIFY(gate);
    mixer->setChannels(100, 100);
    QTRY_COMPARE(m_server->channels(), Channels(100, 100));

    // A write held up by the server holds the sound up with it.
    m_server->hang();
    mixer->setChannels(30, 30);
    std::atomic_bool through = false;
    Channels heardAt{0, 0};
    std::thread player([&] {
        gate(QDateTime::currentMSecsSinceEpoch());
        heardAt = m_server->channels();
        through = true;
    });
    QVERIFY(waitUntilStuck());
    QTest::qWait(100);
    QVERIFY2(!through, "the sound started before its level was set");
    m_server->answer();
    QTRY_VERIFY(through);
    player.join();
    QCOMPARE(heardAt, Channels(30, 30));

    // A wish due at the sound's time is made before it starts; one due after
    // it waits for its own time.
    const qint64 soundAt = QDateTime::currentMSecsSinceEpoch() + 60000;
    mixer->setChannelsAt(40, 40, soundAt);
    mixer->setMuteAt(true, soundAt);
    gate(soundAt);
    QCOMPARE(m_server->channels(), Channels(40, 40));
    QCOMPARE(m_server->muted(), true);
    mixer->setChannelsAt(50, 50, soundAt + 1);
    gate(soundAt);
    QCOMPARE(m_server->channels(), Channels(40, 40));
    QCOMPARE(channelsOf(*mixer), Channels(40, 40));
}

// A mixer that hangs holds a sound up for a moment only, and a gate kept
// past its mixer's end does not wait.
void TestThreadedMixer::levelGateIsBounded()
{
    auto mixer = makeMixer();
    const IMixer::LevelGate gate = mixer->levelGate();
    m_server->hang();
    mixer->setChannels(30, 30);
    QVERIFY(waitUntilStuck());
    std::atomic_bool through = false;
    std::thread player([&] {
        gate(QDateTime::currentMSecsSinceEpoch());
        through = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(through, 5000);
    player.join();
    QVERIFY(m_server->hung());

    mixer.reset();
    mixer = makeMixer();
    const IMixer::LevelGate orphan = mixer->levelGate();
    mixer->setChannels(20, 20);
    mixer.reset();
    orphan(QDateTime::currentMSecsSinceEpoch());
}

// The real ALSA mixer connects to a socket that never answers: its calls
// hang on the worker, and the caller's thread goes on.
void TestThreadedMixer::realMixerOnAHungServer()
{
    // The same call made directly stays stuck for as long as this case runs.
    const auto directReturned = std::make_shared<std::atomic_bool>(false);
    std::thread([directReturned] {
        AlsaMixer direct;
        direct.setChannels(1, 1);
        *directReturned = true;
    }).detach();

    const auto mixer = createMasterMixer();
    MasterVolume controller(*mixer);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        setMasterVolume(controller, ticks % 101);
        controller.setMute(ticks % 2 == 0);
        controller.volume();
    });
    timer.start(10ms);
    // Past the deadline: stuck workers are replaced, and the thread goes on.
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 300, 20000);
    timer.stop();
    QVERIFY2(!*directReturned, "the hung server did not hold the ALSA mixer");

    setMasterVolume(controller, 60);
    QCOMPARE(controller.volume(), 60);
}

// A program whose mixer is stuck in the hung server ends normally: the
// stuck worker is left behind, and nothing breaks as the process ends.
void TestThreadedMixer::programEndsWhileTheServerHangs()
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PULSE_SERVER", m_hungSoundServer.pulseServer());
    probe.setProcessEnvironment(environment);
    probe.start(AUDIO_PROBE, {"mixer"});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), QString("62258 62258 94"));
    QCOMPARE(QString::fromUtf8(probe.readAllStandardError()), QString());
}

QTEST_GUILESS_MAIN(TestThreadedMixer)
#include "TestThreadedMixer.moc"
