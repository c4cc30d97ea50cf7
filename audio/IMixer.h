#pragma once

#include <QtGlobal>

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

    // Timed wishes: the channels, or the mute, to set when the wall clock
    // reaches epochMs (milliseconds since the epoch), so that a change due on a
    // boundary (a bell's volume on its minute) is made then without anyone
    // waiting for it. A time already past sets it at once. Until it is due,
    // channels() reads what stands now. A newer timed wish of the same kind
    // replaces it, and a plain setChannels() or setMute() made before it is
    // due supersedes it: the newest intention wins.
    //
    // A mixer that does its work in the call has no clock to wait with and
    // ignores them; whoever makes a timed wish also sets the value plainly
    // once its time has come, which then only repeats what was set.
    virtual void setChannelsAt(unsigned left, unsigned right, qint64 epochMs)
    {
        Q_UNUSED(left);
        Q_UNUSED(right);
        Q_UNUSED(epochMs);
    }
    virtual void setMuteAt(bool mute, qint64 epochMs)
    {
        Q_UNUSED(mute);
        Q_UNUSED(epochMs);
    }
    // Drops the timed wishes not yet due.
    virtual void cancelTimed() {}
};
