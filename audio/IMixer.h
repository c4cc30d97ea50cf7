#pragma once

#include <QtGlobal>

#include <functional>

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

    // What a player calls on its own thread just before a sound starts, with
    // the wall-clock time the sound is due (now for a plain play): it returns
    // once the level wanted for that sound is in place at the output (the
    // timed wishes due by then are made at once), so that no sound begins at
    // the level of the one before. It may wait, so never on the window's
    // thread; it stays usable after the mixer is gone. Empty for a mixer that
    // does its work in the call: its level is in place when the call returns.
    using LevelGate = std::function<void(qint64 soundAtEpochMs)>;
    virtual LevelGate levelGate() const { return {}; }
};
