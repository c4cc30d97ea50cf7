#include "audio/AudioWorker.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include <pthread.h>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

// What the owner, the watchdog and the workers share; it outlives the owner
// for as long as an abandoned worker runs.
struct AudioWorker::Control
{
    Control(Options o, Body b) : options(std::move(o)), body(std::move(b)) {}

    const Options options;
    const Body body;

    std::mutex mutex;
    // Wakes the workers, the watchdog and a destructor that waits.
    std::condition_variable changed;
    bool closing = false;

    // Only the worker with this number touches the owner's state.
    std::uint64_t current = 0;
    bool currentEnded = false;
    // No thread could be started for the current worker.
    bool threadless = false;
    // The current worker is inside a call of its inner object, and since when.
    bool busy = false;
    Clock::time_point busySince;
    // A deadline restarted by the owner counts from here.
    Clock::time_point deadlineFrom;
    // Abandoned workers not yet ended.
    int stuck = 0;
    int abandoned = 0;
    // The deadline passed with the stuck worker kept, given up already.
    std::optional<Clock::time_point> keptAt;
};

namespace {

using Control = AudioWorker::Control;

void runWorker(std::shared_ptr<Control> control, std::uint64_t id);

// Starts a fresh worker as the current one. Called with the lock held.
void startWorker(const std::shared_ptr<Control> &control)
{
    const std::uint64_t id = ++control->current;
    control->busy = false;
    control->currentEnded = false;
    control->threadless = false;
    control->keptAt.reset();
    try {
        std::thread worker(runWorker, control, id);
        pthread_setname_np(worker.native_handle(),
                           (control->options.name + "-worker").substr(0, 15).c_str());
        worker.detach();
    } catch (const std::system_error &) {
        // No thread to be had: what is wanted waits, and the watchdog tries
        // another thread once the deadline has passed.
        control->busy = true;
        control->busySince = Clock::now();
        control->threadless = true;
    }
}

void runWorker(std::shared_ptr<Control> control, std::uint64_t id)
{
    if (control->options.running)
        ++*control->options.running;
    {
        AudioWorker::Session session(control, id);
        control->body(session);
    }
    {
        const std::lock_guard lock(control->mutex);
        if (control->current == id) {
            control->currentEnded = true;
        } else {
            --control->stuck;
            // One left: the stuck worker kept meanwhile can be given up now.
            control->keptAt.reset();
        }
        control->changed.notify_all();
    }
    if (control->options.running)
        --*control->options.running;
}

void watch(const std::shared_ptr<Control> &control)
{
    std::unique_lock lock(control->mutex);
    while (!control->closing) {
        if (!control->busy) {
            control->changed.wait(lock);
            continue;
        }
        const Clock::time_point due =
            std::max(control->busySince, control->deadlineFrom) + control->options.deadline;
        if (Clock::now() < due) {
            control->changed.wait_until(lock, due);
            continue;
        }
        if (control->keptAt == due) {
            // Woken when one of those left behind ends, or a new deadline runs.
            control->changed.wait(lock);
            continue;
        }
        if (control->threadless) {
            if (control->options.givenUp)
                control->options.givenUp();
            startWorker(control);
        } else if (control->stuck < control->options.maxStuck) {
            ++control->stuck;
            ++control->abandoned;
            if (control->options.givenUp)
                control->options.givenUp();
            startWorker(control);
        } else {
            control->keptAt = due;
            if (control->options.givenUp)
                control->options.givenUp();
        }
    }
}

} // namespace

AudioWorker::Session::Session(std::shared_ptr<Control> control, std::uint64_t id)
    : m_control(std::move(control)), m_id(id), m_lock(m_control->mutex)
{
}

bool AudioWorker::Session::leaving() const
{
    return m_control->closing || m_control->current != m_id;
}

bool AudioWorker::Session::call(const std::function<void()> &work)
{
    Control &c = *m_control;
    c.busy = true;
    c.busySince = Clock::now();
    c.changed.notify_all(); // the watchdog aims at the deadline
    m_lock.unlock();
    try {
        work();
    } catch (...) {
        m_lock.lock();
        if (c.current == m_id)
            c.busy = false;
        throw;
    }
    m_lock.lock();
    if (c.current != m_id) {
        if (c.options.strayReturned)
            c.options.strayReturned();
        c.changed.notify_all();
        return false;
    }
    c.busy = false;
    c.changed.notify_all(); // a waiter looks at what the call reached
    return !c.closing;
}

void AudioWorker::Session::wait()
{
    m_control->changed.wait(m_lock);
}

void AudioWorker::Session::waitFor(std::chrono::milliseconds time)
{
    m_control->changed.wait_for(m_lock, time);
}

AudioWorker::AudioWorker(Options options, Body body)
    : m_control(std::make_shared<Control>(std::move(options), std::move(body)))
{
    {
        const std::lock_guard lock(m_control->mutex);
        startWorker(m_control);
    }
    m_watchdog = std::thread(watch, m_control);
    pthread_setname_np(m_watchdog.native_handle(),
                       (m_control->options.name + "-watchdog").substr(0, 15).c_str());
}

AudioWorker::~AudioWorker()
{
    std::unique_lock lock(m_control->mutex);
    m_control->closing = true;
    m_control->changed.notify_all();
    lock.unlock();
    m_watchdog.join();
    lock.lock();
    m_control->changed.wait_for(lock, m_control->options.farewell, [this] {
        return m_control->currentEnded || m_control->threadless;
    });
}

AudioWorker::Waiter::Waiter(std::shared_ptr<Control> control) : m_control(std::move(control)) {}

std::unique_lock<std::mutex> AudioWorker::Waiter::lock() const
{
    return std::unique_lock(m_control->mutex);
}

void AudioWorker::Waiter::wake() const
{
    m_control->changed.notify_all();
}

bool AudioWorker::Waiter::waitUntil(std::unique_lock<std::mutex> &lock,
                                    std::chrono::steady_clock::time_point until) const
{
    if (m_control->closing)
        return false;
    m_control->changed.wait_until(lock, until);
    return !m_control->closing;
}

std::unique_lock<std::mutex> AudioWorker::lock() const
{
    return std::unique_lock(m_control->mutex);
}

void AudioWorker::wake()
{
    m_control->changed.notify_all();
}

void AudioWorker::restartDeadline()
{
    m_control->deadlineFrom = Clock::now();
}

int AudioWorker::abandoned() const
{
    const std::lock_guard lock(m_control->mutex);
    return m_control->abandoned;
}
