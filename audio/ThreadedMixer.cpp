#include "audio/ThreadedMixer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include <pthread.h>

namespace {

using Clock = std::chrono::steady_clock;
using Channels = std::pair<unsigned, unsigned>;

// The wall clock that timed wishes are aimed at, as the players' playAt is.
qint64 wallMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

constexpr unsigned Full = 65535;

// Shown by top -H and debuggers; also how tests find these threads.
void nameThread(std::thread &thread, const char *name)
{
    pthread_setname_np(thread.native_handle(), name);
}

// How long the destructor waits for the worker to close its mixer, so that a
// worker between calls is not cut off by the end of the program. A stuck one
// is left behind after that.
constexpr std::chrono::milliseconds ExitGrace{250};

} // namespace

// Everything the facade, the watchdog and the workers share, under one mutex.
// No inner mixer call is ever made with the mutex held.
struct ThreadedMixerState
{
    ThreadedMixerState(ThreadedMixer::Factory f, std::chrono::milliseconds d)
        : factory(std::move(f)), deadline(d)
    {
    }

    const ThreadedMixer::Factory factory;
    const std::chrono::milliseconds deadline;

    std::mutex mutex;
    // Wakes the current worker and the watchdog on every change below.
    std::condition_variable changed;
    bool closing = false;

    // What the program wants; each write counts up its version.
    std::optional<Channels> wantedChannels;
    std::optional<bool> wantedMute;
    std::uint64_t channelsVersion = 0;
    std::uint64_t muteVersion = 0;
    // What the newest worker read from its mixer when it started.
    std::optional<Channels> readChannels;
    // Timed wishes not yet due, with their wall-clock time.
    template <typename Value> struct Timed
    {
        Value value;
        qint64 atMs;
    };
    std::optional<Timed<Channels>> timedChannels;
    std::optional<Timed<bool>> timedMute;

    void wantChannels(Channels channels)
    {
        wantedChannels = channels;
        ++channelsVersion;
        changed.notify_all();
    }
    void wantMute(bool mute)
    {
        wantedMute = mute;
        ++muteVersion;
        changed.notify_all();
    }
    // Timed wishes whose time has come become wanted like plain writes.
    void takeDueWishes()
    {
        const qint64 now = wallMs();
        if (timedChannels && timedChannels->atMs <= now) {
            wantChannels(timedChannels->value);
            timedChannels.reset();
        }
        if (timedMute && timedMute->atMs <= now) {
            wantMute(timedMute->value);
            timedMute.reset();
        }
    }
    // When the next timed wish falls due, on the steady clock that waits use.
    std::optional<Clock::time_point> nextWish() const
    {
        std::optional<qint64> at;
        if (timedChannels)
            at = timedChannels->atMs;
        if (timedMute)
            at = std::min(at.value_or(timedMute->atMs), timedMute->atMs);
        if (!at)
            return std::nullopt;
        return Clock::now() + std::chrono::milliseconds(std::max<qint64>(0, *at - wallMs()));
    }

    // Only the worker with this number applies anything.
    std::uint64_t currentWorker = 0;
    bool currentRunning = false;
    // Whether the current worker is inside a call of its mixer, and since when.
    bool busy = false;
    Clock::time_point busySince;
    // Abandoned workers still inside a call.
    int stuckWorkers = 0;
    // An abandoned worker's late write has landed: the current one writes the
    // wanted state again, so that the newest values win.
    bool reapply = false;
};

namespace {

void runWorker(std::shared_ptr<ThreadedMixerState> state, std::uint64_t id);

// Starts a fresh worker as the current one. Called with the mutex held.
void startWorker(const std::shared_ptr<ThreadedMixerState> &state)
{
    const std::uint64_t id = ++state->currentWorker;
    state->busy = false;
    try {
        std::thread worker(runWorker, state, id);
        nameThread(worker, "mixer-worker");
        worker.detach();
        state->currentRunning = true;
    } catch (const std::system_error &) {
        // No thread to be had: the wanted state waits for the next worker.
        state->currentRunning = false;
    }
}

void runWorker(std::shared_ptr<ThreadedMixerState> state, std::uint64_t id)
{
    std::unique_ptr<IMixer> mixer;
    std::unique_lock lock(state->mutex);

    // Runs one call of the mixer without the mutex, watched by the watchdog.
    // False when this worker was abandoned meanwhile.
    const auto call = [&](auto &&work) {
        state->busy = true;
        state->busySince = Clock::now();
        state->changed.notify_all();
        lock.unlock();
        work();
        lock.lock();
        if (state->currentWorker != id) {
            --state->stuckWorkers;
            state->reapply = true;
            state->changed.notify_all();
            return false;
        }
        state->busy = false;
        return true;
    };
    const auto leave = [&](bool current) {
        lock.unlock();
        // Closing may block on a hung server as well; nothing waits for it.
        mixer.reset();
        if (current) {
            lock.lock();
            if (state->currentWorker == id) {
                state->currentRunning = false;
                state->changed.notify_all();
            }
        }
    };

    Channels read{0, 0};
    if (!call([&] {
            mixer = state->factory();
            if (mixer)
                mixer->channels(read.first, read.second);
        }))
        return leave(false);
    if (!mixer)
        return leave(true);
    state->readChannels = read;

    // A fresh worker applies whatever is wanted.
    std::uint64_t appliedChannels = 0;
    std::uint64_t appliedMute = 0;
    for (;;) {
        state->takeDueWishes();
        const bool work = state->closing || state->currentWorker != id || state->reapply ||
                          state->channelsVersion != appliedChannels ||
                          state->muteVersion != appliedMute;
        if (!work) {
            // Until woken, or until a timed wish falls due; the wall clock
            // decides whether it has when it wakes.
            if (const auto next = state->nextWish())
                state->changed.wait_until(lock, *next);
            else
                state->changed.wait(lock);
            continue;
        }
        if (state->closing || state->currentWorker != id)
            return leave(true);
        if (state->reapply) {
            state->reapply = false;
            appliedChannels = 0;
            appliedMute = 0;
            continue;
        }
        if (state->channelsVersion != appliedChannels) {
            const std::uint64_t version = state->channelsVersion;
            const Channels wanted = *state->wantedChannels;
            if (!call([&] { mixer->setChannels(wanted.first, wanted.second); }))
                return leave(false);
            appliedChannels = version;
        } else {
            const std::uint64_t version = state->muteVersion;
            const bool wanted = *state->wantedMute;
            if (!call([&] { mixer->setMute(wanted); }))
                return leave(false);
            appliedMute = version;
        }
    }
}

// Sleeps until the current worker is inside a call, then until that call's
// deadline; a worker still inside it then is replaced.
void watch(const std::shared_ptr<ThreadedMixerState> &state)
{
    std::unique_lock lock(state->mutex);
    while (!state->closing) {
        if (!state->busy) {
            state->changed.wait(lock);
            continue;
        }
        const Clock::time_point deadline = state->busySince + state->deadline;
        if (Clock::now() < deadline) {
            state->changed.wait_until(lock, deadline);
            continue;
        }
        if (state->stuckWorkers >= ThreadedMixer::MaxStuckWorkers) {
            // Woken when one of them returns.
            state->changed.wait(lock);
            continue;
        }
        ++state->stuckWorkers;
        startWorker(state);
    }
}

} // namespace

ThreadedMixer::ThreadedMixer(Factory factory, std::chrono::milliseconds deadline)
    : m_state(std::make_shared<ThreadedMixerState>(std::move(factory), deadline))
{
    {
        const std::lock_guard lock(m_state->mutex);
        startWorker(m_state);
    }
    m_watchdog = std::thread(watch, m_state);
    nameThread(m_watchdog, "mixer-watchdog");
}

ThreadedMixer::~ThreadedMixer()
{
    std::unique_lock lock(m_state->mutex);
    m_state->closing = true;
    m_state->changed.notify_all();
    lock.unlock();
    m_watchdog.join();
    lock.lock();
    m_state->changed.wait_for(lock, ExitGrace, [this] { return !m_state->currentRunning; });
}

void ThreadedMixer::setChannels(unsigned left, unsigned right)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->timedChannels.reset();
    m_state->wantChannels({std::min(left, Full), std::min(right, Full)});
}

void ThreadedMixer::channels(unsigned &left, unsigned &right) const
{
    const std::lock_guard lock(m_state->mutex);
    m_state->takeDueWishes();
    const Channels known =
        m_state->wantedChannels.value_or(m_state->readChannels.value_or(Channels{0, 0}));
    left = known.first;
    right = known.second;
}

void ThreadedMixer::setMute(bool mute)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->timedMute.reset();
    m_state->wantMute(mute);
}

void ThreadedMixer::setChannelsAt(unsigned left, unsigned right, qint64 epochMs)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->timedChannels =
        ThreadedMixerState::Timed<Channels>{{std::min(left, Full), std::min(right, Full)}, epochMs};
    m_state->takeDueWishes();
    m_state->changed.notify_all(); // the worker aims its wait anew
}

void ThreadedMixer::setMuteAt(bool mute, qint64 epochMs)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->timedMute = ThreadedMixerState::Timed<bool>{mute, epochMs};
    m_state->takeDueWishes();
    m_state->changed.notify_all();
}

void ThreadedMixer::cancelTimed()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->timedChannels.reset();
    m_state->timedMute.reset();
    m_state->changed.notify_all();
}
