#pragma once

#include "audio/AudioWorker.h"
#include "audio/IMixer.h"

#include <chrono>
#include <functional>
#include <memory>

struct ThreadedMixerState;

// A mixer whose calls never wait: the wanted channels and mute are noted and
// applied by a worker thread to an inner mixer made for that worker. A sound
// server that accepts connections and never answers blocks a mixer call for
// about a minute; a bell must not wait for that.
//
// Writes coalesce: only the newest wanted channels and mute are applied.
// Timed wishes wait on the worker, which sleeps until the next one is due by
// the wall clock and then applies it as if it had just been written.
// channels() gives the newest wanted values (a timed wish once it is due),
// or before any write the values the worker read when it started (0 until
// then); a change made elsewhere, on the desktop's volume control say, is not
// seen once the program has written. A timed wish has the worker check its
// connection at once, so that one lost meanwhile is made again before the
// wish is due.
//
// Its level gate lets a player's thread wait until every write made so far,
// and the timed wishes due by the sound's time, have been given to the inner
// mixer, for at most LevelWait.
//
// When an inner call has not returned within the deadline, its worker is
// abandoned: it is left to finish and clean up on its own and never applies
// anything again, and a fresh worker with a fresh inner mixer takes over the
// wanted state, so a server that answers again gets the newest volume. At most
// MaxStuckWorkers abandoned workers are left inside a call at once; beyond
// that the stuck worker is kept until one of them returns.
class ThreadedMixer : public IMixer
{
public:
    // Called on a worker's thread, once per worker; an abandoned worker may
    // still be inside the factory or its mixer when the next one calls it.
    using Factory = std::function<std::unique_ptr<IMixer>()>;

    static constexpr std::chrono::milliseconds DefaultDeadline{2000};
    static constexpr int MaxStuckWorkers = 3;
    // How long a sound waits at most for its level (see levelGate()): a
    // moment late rather than too loud, but a mixer that hangs holds no sound
    // up beyond this.
    static constexpr std::chrono::milliseconds LevelWait{500};

    explicit ThreadedMixer(Factory factory, std::chrono::milliseconds deadline = DefaultDeadline);
    // Gives the worker a moment to close its mixer, and never waits for a
    // stuck one: it is left to finish on its own.
    ~ThreadedMixer() override;
    ThreadedMixer(const ThreadedMixer &) = delete;
    ThreadedMixer &operator=(const ThreadedMixer &) = delete;

    void setChannels(unsigned left, unsigned right) override;
    void channels(unsigned &left, unsigned &right) const override;
    void setMute(bool mute) override;
    void setChannelsAt(unsigned left, unsigned right, qint64 epochMs) override;
    void setMuteAt(bool mute, qint64 epochMs) override;
    void cancelTimed() override;
    LevelGate levelGate() const override;

private:
    // Shared with the workers, so that an abandoned one outlives us safely.
    std::shared_ptr<ThreadedMixerState> m_state;
    std::unique_ptr<AudioWorker> m_worker;
};
