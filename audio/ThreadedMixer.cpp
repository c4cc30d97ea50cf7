#include "audio/ThreadedMixer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

using Channels = std::pair<unsigned, unsigned>;

// The wall clock that timed wishes are aimed at, as the players' playAt is.
qint64 wallMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

constexpr unsigned Full = 65535;

// How long the destructor waits for the worker to close its mixer, so that a
// worker between calls is not cut off by the end of the program. A stuck one
// is left behind after that.
constexpr std::chrono::milliseconds ExitGrace{250};

} // namespace

// What the program wants of the mixer, shared with the workers under the
// worker's lock. No inner mixer call is ever made with the lock held.
struct ThreadedMixerState
{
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
    // An abandoned worker's late write has landed: the current one writes the
    // wanted state again, so that the newest values win.
    bool reapply = false;
    // The versions the mixer has been given (its call returned), for a sound
    // that waits for its level.
    std::uint64_t settledChannels = 0;
    std::uint64_t settledMute = 0;
    // The worker has no mixer to give anything to: nobody waits for it.
    bool noMixer = false;
    // Counts the timed wishes made, so that the worker checks its connection
    // ahead of each.
    std::uint64_t timedVersion = 0;

    void wantChannels(Channels channels)
    {
        wantedChannels = channels;
        ++channelsVersion;
    }
    void wantMute(bool mute)
    {
        wantedMute = mute;
        ++muteVersion;
    }
    // Timed wishes whose time has come (by the given time) become wanted
    // like plain writes.
    void takeDueWishes(qint64 byMs = wallMs())
    {
        if (timedChannels && timedChannels->atMs <= byMs) {
            wantChannels(timedChannels->value);
            timedChannels.reset();
        }
        if (timedMute && timedMute->atMs <= byMs) {
            wantMute(timedMute->value);
            timedMute.reset();
        }
    }
    // How long until the next timed wish falls due.
    std::optional<std::chrono::milliseconds> untilNextWish() const
    {
        std::optional<qint64> at;
        if (timedChannels)
            at = timedChannels->atMs;
        if (timedMute)
            at = std::min(at.value_or(timedMute->atMs), timedMute->atMs);
        if (!at)
            return std::nullopt;
        return std::chrono::milliseconds(std::max<qint64>(0, *at - wallMs()));
    }
};

namespace {

// One worker's life: reads the mixer once, then applies what is wanted.
void runWorker(AudioWorker::Session &session, ThreadedMixerState &state,
               const ThreadedMixer::Factory &factory)
{
    std::unique_ptr<IMixer> mixer;
    const auto leave = [&] {
        session.lock().unlock();
        // Closing may block on a hung server as well; nothing waits for it.
        mixer.reset();
    };

    Channels read{0, 0};
    if (!session.call([&] {
            mixer = factory();
            if (mixer)
                mixer->channels(read.first, read.second);
        }))
        return leave();
    if (!mixer) {
        state.noMixer = true;
        return leave();
    }
    state.readChannels = read;

    // A fresh worker applies whatever is wanted.
    std::uint64_t appliedChannels = 0;
    std::uint64_t appliedMute = 0;
    std::uint64_t checkedTimed = state.timedVersion;
    for (;;) {
        if (session.leaving())
            return leave();
        state.takeDueWishes();
        if (state.reapply) {
            state.reapply = false;
            appliedChannels = 0;
            appliedMute = 0;
        }
        if (state.channelsVersion != appliedChannels) {
            const std::uint64_t version = state.channelsVersion;
            const Channels wanted = *state.wantedChannels;
            if (!session.call([&] { mixer->setChannels(wanted.first, wanted.second); }))
                return leave();
            appliedChannels = version;
            state.settledChannels = std::max(state.settledChannels, version);
        } else if (state.muteVersion != appliedMute) {
            const std::uint64_t version = state.muteVersion;
            const bool wanted = *state.wantedMute;
            if (!session.call([&] { mixer->setMute(wanted); }))
                return leave();
            appliedMute = version;
            state.settledMute = std::max(state.settledMute, version);
        } else if (state.timedVersion != checkedTimed) {
            // A boundary is coming: a connection lost since the last call (a
            // sound server that restarted) is made again now, not when the
            // level is due, which would hold the sound up.
            checkedTimed = state.timedVersion;
            Channels ignored{0, 0};
            if (!session.call([&] { mixer->channels(ignored.first, ignored.second); }))
                return leave();
        } else if (const auto next = state.untilNextWish()) {
            // Until woken, or until a timed wish falls due; the wall clock
            // decides whether it has when it wakes.
            session.waitFor(*next);
        } else {
            session.wait();
        }
    }
}

} // namespace

ThreadedMixer::ThreadedMixer(Factory factory, std::chrono::milliseconds deadline)
    : m_state(std::make_shared<ThreadedMixerState>())
{
    AudioWorker::Options options;
    options.name = "mixer";
    options.deadline = deadline;
    options.maxStuck = MaxStuckWorkers;
    options.farewell = ExitGrace;
    options.strayReturned = [state = m_state] { state->reapply = true; };
    m_worker = std::make_unique<AudioWorker>(
        std::move(options),
        [state = m_state, factory = std::move(factory)](AudioWorker::Session &session) {
            runWorker(session, *state, factory);
        });
}

ThreadedMixer::~ThreadedMixer() = default;

void ThreadedMixer::setChannels(unsigned left, unsigned right)
{
    const auto lock = m_worker->lock();
    m_state->timedChannels.reset();
    m_state->wantChannels({std::min(left, Full), std::min(right, Full)});
    m_worker->wake();
}

void ThreadedMixer::channels(unsigned &left, unsigned &right) const
{
    const auto lock = m_worker->lock();
    m_state->takeDueWishes();
    const Channels known =
        m_state->wantedChannels.value_or(m_state->readChannels.value_or(Channels{0, 0}));
    left = known.first;
    right = known.second;
}

void ThreadedMixer::setMute(bool mute)
{
    const auto lock = m_worker->lock();
    m_state->timedMute.reset();
    m_state->wantMute(mute);
    m_worker->wake();
}

void ThreadedMixer::setChannelsAt(unsigned left, unsigned right, qint64 epochMs)
{
    const auto lock = m_worker->lock();
    m_state->timedChannels =
        ThreadedMixerState::Timed<Channels>{{std::min(left, Full), std::min(right, Full)}, epochMs};
    ++m_state->timedVersion;
    m_state->takeDueWishes();
    m_worker->wake(); // the worker aims its wait anew
}

void ThreadedMixer::setMuteAt(bool mute, qint64 epochMs)
{
    const auto lock = m_worker->lock();
    m_state->timedMute = ThreadedMixerState::Timed<bool>{mute, epochMs};
    ++m_state->timedVersion;
    m_state->takeDueWishes();
    m_worker->wake();
}

IMixer::LevelGate ThreadedMixer::levelGate() const
{
    return [state = m_state, waiter = m_worker->waiter()](qint64 soundAtEpochMs) {
        auto lock = waiter.lock();
        state->takeDueWishes(soundAtEpochMs);
        const std::uint64_t channels = state->channelsVersion;
        const std::uint64_t mute = state->muteVersion;
        waiter.wake();
        const auto until = std::chrono::steady_clock::now() + LevelWait;
        while (!state->noMixer &&
               (state->settledChannels < channels || state->settledMute < mute) &&
               std::chrono::steady_clock::now() < until) {
            if (!waiter.waitUntil(lock, until))
                return; // the mixer is gone
        }
    };
}

void ThreadedMixer::cancelTimed()
{
    const auto lock = m_worker->lock();
    m_state->timedChannels.reset();
    m_state->timedMute.reset();
    m_worker->wake();
}
