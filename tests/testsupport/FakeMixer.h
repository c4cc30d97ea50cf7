#pragma once

#include "audio/IMixer.h"

#include <algorithm>

// A mixer that keeps channel values exactly, as the real one does on the
// default output (TestMixerContract runs the same cases on both): a value
// above the scale is full. Counts the writes.
class FakeMixer : public IMixer
{
public:
    void setChannels(unsigned l, unsigned r) override
    {
        left = std::min(l, Full);
        right = std::min(r, Full);
        ++writes;
    }
    void channels(unsigned &l, unsigned &r) const override
    {
        l = left;
        r = right;
    }
    void setMute(bool m) override { muted = m; }

    static constexpr unsigned Full = 65535;

    unsigned left = 0;
    unsigned right = 0;
    bool muted = true;
    int writes = 0;
};
