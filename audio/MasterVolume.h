#pragma once

#include "audio/IMixer.h"

#include <utility>

// The master output volume: the speakers line's two-channel fader and mute
// switch, in percent with a balance. setMasterVolume is a write of Volume.
// Channel values are 0..65535; all arithmetic is on integers, truncating, so
// that of 0..100 only multiples of 20 read back unchanged.
class MasterVolume
{
public:
    // Unmutes the speakers and reads the current levels into Volume and Balance.
    explicit MasterVolume(IMixer &mixer);

    // The stored start state: unmuted, 95 %, centred.
    void applyStoredProperties();

    bool mute() const { return m_mute; }
    void setMute(bool mute) { applyMute(mute); }
    // Reading Volume or Balance reads the mixer first.
    int volume();
    // Accepted only for 0..100; anything else is ignored.
    void setVolume(int percent);
    int balance();
    // Accepted only for -100..100.
    void setBalance(int balance);

    // The volume, or the mute, that a boundary wants, set by the mixer when
    // the wall clock reaches epochMs (milliseconds since the epoch): until
    // then what plays keeps its loudness, and nothing here waits for the time.
    // The balance is the one standing now. A plain write before the time
    // supersedes it; cancelTimed() drops what is not due yet. mute() tells
    // the latest plain write.
    void setVolumeAt(int percent, qint64 epochMs);
    void setMuteAt(bool mute, qint64 epochMs);
    void cancelTimed();

    void applyVolumeAndBalance(int volume, int balance);
    void readVolumeAndBalance();
    void applyMute(bool mute);

private:
    // The channel values of a volume and balance.
    static std::pair<unsigned, unsigned> channelsOf(int volume, int balance);

    IMixer &m_mixer;
    bool m_mute = false;
    int m_volume = 0;
    int m_balance = 0;
};

// The one loudness control of the program (percent 0..100, other values ignored).
inline void setMasterVolume(MasterVolume &controller, int percent)
{
    controller.setVolume(percent);
}
