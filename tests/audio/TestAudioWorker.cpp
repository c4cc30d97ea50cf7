// The worker thread that the threaded player and the threaded mixer share, on
// its own: calls that hang until a test lets them go.
#include "audio/AudioWorker.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace std::chrono_literals;

namespace {

constexpr auto Deadline = 400ms;

// Calls that hang until let go, shared with workers that may outlive a case.
struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool open = true;
    int inside = 0;

    void pass()
    {
        std::unique_lock lock(mutex);
        ++inside;
        opened.wait(lock, [this] { return open; });
        --inside;
    }
    void set(bool isOpen)
    {
        std::lock_guard lock(mutex);
        open = isOpen;
        opened.notify_all();
    }
    int waiting()
    {
        std::lock_guard lock(mutex);
        return inside;
    }
};

// The owner's state, under the worker's lock.
struct Wishes
{
    int wanted = 0;  // wishes made
    int done = 0;    // wishes a worker got through
    int givenUp = 0; // times the hook ran
    int strays = 0;  // late returns of abandoned workers
};

} // namespace

class TestAudioWorker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void callsRunOnTheWorker();
    void stuckCallIsGivenUpOnceAndAFreshWorkerTakesOver();
    void stuckWorkersAreBounded();
    void destroyedWhileStuck();

private:
    // Makes a worker that gets through each wish by one call at the gate.
    void make();
    void wish();
    Wishes wishes();

    std::shared_ptr<Gate> m_gate;
    std::shared_ptr<Wishes> m_wishes;
    std::unique_ptr<AudioWorker> m_worker;
    static std::atomic<int> s_running;
};

std::atomic<int> TestAudioWorker::s_running{0};

void TestAudioWorker::init()
{
    // Workers of earlier cases have ended.
    QTRY_COMPARE(s_running.load(), 0);
    m_gate = std::make_shared<Gate>();
    m_wishes = std::make_shared<Wishes>();
    make();
}

void TestAudioWorker::cleanup()
{
    m_gate->set(true);
    m_worker.reset();
}

void TestAudioWorker::make()
{
    AudioWorker::Options options;
    options.name = "test";
    options.deadline = Deadline;
    options.maxStuck = 2;
    options.farewell = 200ms;
    options.givenUp = [wishes = m_wishes] { ++wishes->givenUp; };
    options.strayReturned = [wishes = m_wishes] { ++wishes->strays; };
    options.running = &s_running;
    m_worker = std::make_unique<AudioWorker>(
        std::move(options), [gate = m_gate, wishes = m_wishes](AudioWorker::Session &session) {
            while (!session.leaving()) {
                if (wishes->done == wishes->wanted) {
                    session.wait();
                    continue;
                }
                const int wanted = wishes->wanted;
                if (!session.call([&] { gate->pass(); }))
                    return; // nothing of the owner's is touched any more
                wishes->done = wanted;
            }
        });
}

void TestAudioWorker::wish()
{
    const auto lock = m_worker->lock();
    ++m_wishes->wanted;
    m_worker->wake();
}

Wishes TestAudioWorker::wishes()
{
    const auto lock = m_worker->lock();
    return *m_wishes;
}

void TestAudioWorker::callsRunOnTheWorker()
{
    QTRY_COMPARE(s_running.load(), 1);
    wish();
    wish();
    QTRY_COMPARE(wishes().done, 2);
    QTest::qWait(2 * Deadline.count());
    QCOMPARE(wishes().givenUp, 0);
    QCOMPARE(m_worker->abandoned(), 0);
}

void TestAudioWorker::stuckCallIsGivenUpOnceAndAFreshWorkerTakesOver()
{
    m_gate->set(false);
    wish();
    QTRY_COMPARE(m_gate->waiting(), 1);
    // The fresh worker takes the wish up again and is held as well.
    QTRY_COMPARE(m_gate->waiting(), 2);
    QCOMPARE(wishes().givenUp, 1);
    QCOMPARE(m_worker->abandoned(), 1);
    QCOMPARE(wishes().done, 0);

    // The abandoned call returns late: said, and nothing of its is kept; the
    // current worker gets through, and the one left behind ends.
    m_gate->set(true);
    QTRY_COMPARE(wishes().done, 1);
    QTRY_COMPARE(s_running.load(), 1);
    QCOMPARE(wishes().strays, 1);
    QCOMPARE(wishes().givenUp, 1);
}

// Beyond the most left behind, the stuck worker is kept: given up once per
// deadline (a restarted one counts anew), and replaced once one left behind
// has ended.
void TestAudioWorker::stuckWorkersAreBounded()
{
    m_gate->set(false);
    wish();
    QTRY_COMPARE(m_gate->waiting(), 3);
    QTRY_COMPARE(wishes().givenUp, 3);
    QTest::qWait(3 * Deadline.count());
    QCOMPARE(m_gate->waiting(), 3);
    QCOMPARE(wishes().givenUp, 3);
    QCOMPARE(m_worker->abandoned(), 2);
    QCOMPARE(s_running.load(), 3);

    {
        const auto lock = m_worker->lock();
        m_worker->restartDeadline();
        m_worker->wake();
    }
    QTRY_COMPARE(wishes().givenUp, 4);
    QCOMPARE(m_worker->abandoned(), 2);

    m_gate->set(true);
    QTRY_COMPARE(wishes().done, 1);
    QTRY_COMPARE(s_running.load(), 1);
}

void TestAudioWorker::destroyedWhileStuck()
{
    m_gate->set(false);
    wish();
    QTRY_COMPARE(m_gate->waiting(), 1);
    QElapsedTimer destroying;
    destroying.start();
    m_worker.reset();
    QVERIFY2(destroying.elapsed() < 1000, "the destructor waited for the stuck call");
    QCOMPARE(m_gate->waiting(), 1);
    m_gate->set(true);
    QTRY_COMPARE(s_running.load(), 0);
}

QTEST_GUILESS_MAIN(TestAudioWorker)
#include "TestAudioWorker.moc"
