#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Runs the calls of an inner object that may hang on the sound server (a
// player, a mixer) on a worker thread, so that the caller never waits.
//
// The owner keeps what it wants in a state of its own, guarded by lock(); its
// calls only note the newest wish there and wake() the worker, which brings
// the inner object there, newest wish first. The worker makes each inner call
// through Session::call(), with the lock released.
//
// A watchdog thread sleeps until the worker is inside a call, then until that
// call's deadline. A worker still inside it then is given up: the owner's
// givenUp hook runs (under the lock, on the watchdog's thread), and a fresh
// worker, with a fresh inner object, takes over the owner's state, so a sound
// server that answers again (restarted, or started late) is reached by the
// next wish. The worker given up is abandoned: it is left to finish its call
// and end on its own, and applies nothing any more. At most maxStuck
// abandoned workers are left at once; beyond that the stuck worker is kept,
// takes the next wishes once it returns, and the hook runs once more for each
// deadline that passes meanwhile.
class AudioWorker
{
public:
    struct Control;

    // A worker thread's view: its lock, its waits and its calls.
    class Session
    {
    public:
        Session(std::shared_ptr<Control> control, std::uint64_t id);

        // Held while the worker looks at the owner's state; released in call()
        // and while it waits.
        std::unique_lock<std::mutex> &lock() { return m_lock; }
        // The owner goes, or this worker was given up: it leaves at once,
        // touching nothing of the owner's state.
        bool leaving() const;
        // Runs work without the lock, watched for the deadline. False when
        // this worker is leaving afterwards.
        bool call(const std::function<void()> &work);
        // Until woken by the owner, or for at most the time given.
        void wait();
        void waitFor(std::chrono::milliseconds time);

    private:
        std::shared_ptr<Control> m_control;
        std::uint64_t m_id;
        std::unique_lock<std::mutex> m_lock;
    };

    // For a thread of the owner's that waits until the worker has reached
    // something (a mixer's level in place before a sound starts, say): the
    // owner's lock and the worker's wake-ups. It holds the state it shares
    // with the workers, so it may still be used once the owner is gone.
    class Waiter
    {
    public:
        explicit Waiter(std::shared_ptr<Control> control);

        std::unique_lock<std::mutex> lock() const;
        // With the lock held: the worker looks at the owner's state again.
        void wake() const;
        // Until the worker has made a call, or anyone woke the worker, or
        // the time given; false once the owner is gone.
        bool waitUntil(std::unique_lock<std::mutex> &lock,
                       std::chrono::steady_clock::time_point until) const;

    private:
        std::shared_ptr<Control> m_control;
    };

    // Runs on each worker's thread, the lock held, for as long as the worker
    // lives; it returns when its session is leaving.
    using Body = std::function<void(Session &)>;

    struct Options
    {
        // Threads are named "<name>-worker" and "<name>-watchdog" (at most
        // 15 characters in all): top -H, debuggers and tests know them by it.
        std::string name;
        std::chrono::milliseconds deadline{2000};
        int maxStuck = 3;
        // How long the destructor gives the current worker to end.
        std::chrono::milliseconds farewell{1000};
        // Under the lock, on the watchdog's thread: the current call is given
        // up (its worker is abandoned or, with too many stuck, kept).
        std::function<void()> givenUp;
        // Under the lock, on an abandoned worker's thread: its late call has
        // returned (and may have changed the inner object's outside state).
        std::function<void()> strayReturned;
        // Counts the worker threads running, abandoned ones included.
        std::atomic<int> *running = nullptr;
    };

    // Starts the first worker; the owner's state must be ready for it.
    AudioWorker(Options options, Body body);
    // Never waits for a stuck worker: it is left to end on its own.
    ~AudioWorker();
    AudioWorker(const AudioWorker &) = delete;
    AudioWorker &operator=(const AudioWorker &) = delete;

    // Guards the owner's state, shared with the workers.
    std::unique_lock<std::mutex> lock() const;
    // With the lock held: the worker looks at the owner's state again.
    void wake();
    // With the lock held: a call the worker is in, or makes next, has its
    // deadline counted from now (a new sound has its own time).
    void restartDeadline();
    // How many workers were abandoned.
    int abandoned() const;
    Waiter waiter() const { return Waiter(m_control); }

private:
    std::shared_ptr<Control> m_control;
    std::thread m_watchdog;
};
