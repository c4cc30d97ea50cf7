#pragma once

#include "audio/IMixer.h"

#include <algorithm>
#include <optional>

// A mixer that keeps channel values exactly, as the real one does on the
// default output (TestMixerContract runs the same cases on both): a value
// above the scale is full. Counts the writes.
//
// It has no clock: timed wishes are kept, with their time, until applyDue()
// is told the time has come (a fixture on simulated time calls it from a
// timer). A plain write supersedes the wish of its kind, as on the real one.
class FakeMixer : public IMixer
{
public:
    void setChannels(unsigned l, unsigned r) override
    {
        timedChannels.reset();
        left = std::min(l, Full);
        right = std::min(r, Full);
        ++writes;
    }
    void channels(unsigned &l, unsigned &r) const override
    {
        l = left;
        r = right;
    }
    void setMute(bool m) override
    {
        timedMute.reset();
        muted = m;
    }
    void setChannelsAt(unsigned l, unsigned r, qint64 epochMs) override
    {
        timedChannels = TimedChannels{std::min(l, Full), std::min(r, Full), epochMs};
    }
    void setMuteAt(bool m, qint64 epochMs) override { timedMute = TimedMute{m, epochMs}; }
    void cancelTimed() override
    {
        timedChannels.reset();
        timedMute.reset();
    }

    // Sets what was wished for by the given wall-clock time, channels first.
    void applyDue(qint64 nowEpochMs)
    {
        if (timedChannels && timedChannels->atMs <= nowEpochMs) {
            const TimedChannels due = *timedChannels;
            setChannels(due.left, due.right);
        }
        if (timedMute && timedMute->atMs <= nowEpochMs)
            setMute(timedMute->mute);
    }

    static constexpr unsigned Full = 65535;

    struct TimedChannels
    {
        unsigned left;
        unsigned right;
        qint64 atMs;
    };
    struct TimedMute
    {
        bool mute;
        qint64 atMs;
    };

    unsigned left = 0;
    unsigned right = 0;
    bool muted = true;
    int writes = 0;
    std::optional<TimedChannels> timedChannels;
    std::optional<TimedMute> timedMute;
};
