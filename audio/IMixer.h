#pragma once

// The master output's volume fader and mute switch. Channel values are on the
// scale 0..65535. Implementations report nothing on failure: without a mixer
// the calls simply have no effect and reads give 0.
class IMixer
{
public:
    virtual ~IMixer() = default;
    virtual void setChannels(unsigned left, unsigned right) = 0;
    virtual void channels(unsigned &left, unsigned &right) const = 0;
    virtual void setMute(bool mute) = 0;
};
