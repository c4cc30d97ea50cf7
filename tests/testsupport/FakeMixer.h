#pragma once

#include "audio/IMixer.h"

// A mixer that keeps channel values exactly, and counts the writes.
class FakeMixer : public IMixer
{
public:
    void setChannels(unsigned l, unsigned r) override
    {
        left = l;
        right = r;
        ++writes;
    }
    void channels(unsigned &l, unsigned &r) const override
    {
        l = left;
        r = right;
    }
    void setMute(bool m) override { muted = m; }

    unsigned left = 0;
    unsigned right = 0;
    bool muted = true;
    int writes = 0;
};
