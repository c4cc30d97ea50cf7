/*
 * Converts between a percent volume with a -100..100 balance and the mixer's two 0..65535 channel
 * values. Writes go through channelsOf to setChannels or the timed setChannelsAt. Reads ask the
 * mixer for both channels and recompute both fields, so the getters show the mixer, not the last
 * write.
 */
#include "audio/MasterVolume.h"

#include <algorithm>

MasterVolume::MasterVolume(IMixer &mixer) : m_mixer(mixer)
{
    // With no mixer the read gives 0 for both channels, so Volume and Balance start at 0.
    applyMute(false);
    readVolumeAndBalance();
}

void MasterVolume::applyStoredProperties()
{
    // Written as one level pair: writing Balance on its own re-applies Volume
    // as read back from the mixer, and 95 reads back as 94, which would start
    // the output at 94 % instead of the stored 95 %.
    applyMute(false);
    m_volume = 95;
    m_balance = 0;
    applyVolumeAndBalance(m_volume, m_balance);
}

int MasterVolume::volume()
{
    readVolumeAndBalance();
    return m_volume;
}

void MasterVolume::setVolume(int percent)
{
    if (percent < 0 || percent > 100)
        return;
    m_volume = percent;
    // The balance is the property, read from the mixer as it stands now.
    applyVolumeAndBalance(percent, balance());
}

void MasterVolume::setVolumeAt(int percent, qint64 epochMs)
{
    if (percent < 0 || percent > 100)
        return;
    // The timed write leaves m_volume alone: volume() reads the standing level until the mixer
    // makes the change.
    const auto [left, right] = channelsOf(percent, balance());
    m_mixer.setChannelsAt(left, right, epochMs);
}

void MasterVolume::setMuteAt(bool mute, qint64 epochMs)
{
    m_mixer.setMuteAt(mute, epochMs);
}

void MasterVolume::cancelTimed()
{
    m_mixer.cancelTimed();
}

int MasterVolume::balance()
{
    readVolumeAndBalance();
    return m_balance;
}

void MasterVolume::setBalance(int balance)
{
    if (balance < -100 || balance > 100)
        return;
    m_balance = balance;
    applyVolumeAndBalance(volume(), balance);
}

std::pair<unsigned, unsigned> MasterVolume::channelsOf(int volume, int balance)
{
    // A positive balance lowers the left channel, a negative one the right. Example: volume 100,
    // balance 50 gives level 65535, left 65535*50/100 = 32767, right 65535.
    const long long level = static_cast<long long>(volume) * 65535 / 100;
    long long left = level;
    long long right = level;
    if (balance >= 0)
        left = level * (100 - balance) / 100;
    else
        right = level * (100 + balance) / 100;
    return {static_cast<unsigned>(left), static_cast<unsigned>(right)};
}

void MasterVolume::applyVolumeAndBalance(int volume, int balance)
{
    const auto [left, right] = channelsOf(volume, balance);
    m_mixer.setChannels(left, right);
}

void MasterVolume::readVolumeAndBalance()
{
    unsigned left = 0;
    unsigned right = 0;
    m_mixer.channels(left, right);
    const long long l = left;
    const long long r = right;
    // The louder channel gives the volume. Reading back 32767 and 65535 gives volume 100 and
    // balance (65535-32767)*100/65535 = 50.
    m_volume = static_cast<int>(std::max(l, r) * 100 / 65535);
    if (m_volume == 0)
        m_balance = 0;
    else if (r >= l)
        m_balance = static_cast<int>((r - l) * 100 / r);
    else
        m_balance = static_cast<int>((r - l) * 100 / l);
}

void MasterVolume::applyMute(bool mute)
{
    m_mute = mute;
    m_mixer.setMute(mute);
}
