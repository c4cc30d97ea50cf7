/*
 * Drives the Master element of the default ALSA device, mapping volumes between 0..65535 and the
 * element's own range. One mixer handle and its Master element are kept open between calls.
 * master() refreshes them, and it opens a new handle when the kept one fails or Master is gone.
 * The public setters and the reader retry once on a newly opened mixer when a kept one fails.
 */
#include "audio/AlsaMixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <mutex>

namespace {

constexpr long long Scale = 65535;

void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

// ALSA prints its errors to stderr by default; a missing mixer is normal here.
void silenceAlsa()
{
    static std::once_flag once;
    // ALSA's error handler is process-wide, so it is installed only once.
    std::call_once(once, [] { snd_lib_error_set_handler(ignoreAlsaError); });
}

// Clamps the value to Scale and maps it linearly with rounding. With a range of 0..87, 32768 gives
// (32768*87 + 32767)/65535 = 44.
long toElement(unsigned value, long min, long max)
{
    const long long v = std::min<long long>(value, Scale);
    return min + static_cast<long>((v * (max - min) + Scale / 2) / Scale);
}

// This is the reverse mapping; an empty range gives 0 rather than dividing by zero. With a range
// of 0..87, 44 gives (44*65535 + 43)/87 = 33144, so 32768 comes back as 33144.
unsigned fromElement(long value, long min, long max)
{
    if (max <= min)
        return 0;
    const long long v = std::clamp(value, min, max) - min;
    const long long range = max - min;
    return static_cast<unsigned>((v * Scale + range / 2) / range);
}

// The Master element with a playback volume, or null.
snd_mixer_elem_t *findMaster(snd_mixer_t *mixer)
{
    // The id lives on the stack and is freed when the function returns.
    snd_mixer_selem_id_t *id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_index(id, 0);
    snd_mixer_selem_id_set_name(id, "Master");
    snd_mixer_elem_t *element = snd_mixer_find_selem(mixer, id);
    return element && snd_mixer_selem_has_playback_volume(element) ? element : nullptr;
}

} // namespace

AlsaMixer::AlsaMixer()
{
    silenceAlsa();
}

AlsaMixer::~AlsaMixer()
{
    closeMixer();
}

snd_mixer_elem_t *AlsaMixer::master() const
{
    if (m_mixer) {
        // Takes in changes made by others since the last call. A broken
        // connection (the sound server stopped or restarted) or a Master that
        // went away means opening afresh; the element is looked up again since
        // handling the events frees a removed one.
        if (snd_mixer_handle_events(m_mixer) >= 0) {
            m_master = findMaster(m_mixer);
            if (m_master)
                return m_master;
        }
        closeMixer();
    }
    // Opening takes four steps, and any failure closes the new handle, so m_mixer is only ever a
    // loaded mixer that has a Master.
    snd_mixer_t *mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0)
        return nullptr;
    if (snd_mixer_attach(mixer, "default") < 0 ||
        snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 || snd_mixer_load(mixer) < 0) {
        snd_mixer_close(mixer);
        return nullptr;
    }
    snd_mixer_elem_t *element = findMaster(mixer);
    if (!element) {
        snd_mixer_close(mixer);
        return nullptr;
    }
    m_mixer = mixer;
    m_master = element;
    return m_master;
}

void AlsaMixer::closeMixer() const
{
    if (m_mixer)
        snd_mixer_close(m_mixer);
    m_mixer = nullptr;
    m_master = nullptr;
}

bool AlsaMixer::writeChannels(unsigned left, unsigned right) const
{
    snd_mixer_elem_t *element = master();
    if (!element)
        return false;
    long min = 0;
    long max = 0;
    if (snd_mixer_selem_get_playback_volume_range(element, &min, &max) < 0)
        return false;
    // A mono element gets the louder of the two channels: left 30000 and right 50000 set it to the
    // mapped 50000.
    if (snd_mixer_selem_is_playback_mono(element))
        return snd_mixer_selem_set_playback_volume(element, SND_MIXER_SCHN_MONO,
                                                   toElement(std::max(left, right), min, max)) >= 0;
    return snd_mixer_selem_set_playback_volume(element, SND_MIXER_SCHN_FRONT_LEFT,
                                               toElement(left, min, max)) >= 0 &&
           snd_mixer_selem_set_playback_volume(element, SND_MIXER_SCHN_FRONT_RIGHT,
                                               toElement(right, min, max)) >= 0;
}

bool AlsaMixer::readChannels(unsigned &left, unsigned &right) const
{
    snd_mixer_elem_t *element = master();
    if (!element)
        return false;
    long min = 0;
    long max = 0;
    long l = 0;
    long r = 0;
    if (snd_mixer_selem_get_playback_volume_range(element, &min, &max) < 0)
        return false;
    // A mono element reads the same value into both channels.
    if (snd_mixer_selem_is_playback_mono(element)) {
        if (snd_mixer_selem_get_playback_volume(element, SND_MIXER_SCHN_MONO, &l) < 0)
            return false;
        r = l;
    } else if (snd_mixer_selem_get_playback_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &l) < 0 ||
               snd_mixer_selem_get_playback_volume(element, SND_MIXER_SCHN_FRONT_RIGHT, &r) < 0) {
        return false;
    }
    // Both outputs are written only after every read has succeeded; on any failure they are left
    // untouched.
    left = fromElement(l, min, max);
    right = fromElement(r, min, max);
    return true;
}

bool AlsaMixer::writeMute(bool mute) const
{
    snd_mixer_elem_t *element = master();
    if (!element)
        return false;
    // With no playback switch there is nothing to mute, which counts as success and so is not
    // retried.
    if (!snd_mixer_selem_has_playback_switch(element))
        return true;
    return snd_mixer_selem_set_playback_switch_all(element, mute ? 0 : 1) >= 0;
}

// Each operation tries once more on a freshly opened mixer when a kept one
// fails, as it does after the sound server has restarted.

void AlsaMixer::setChannels(unsigned left, unsigned right)
{
    // The state is taken before writing, since a failing attempt can close the mixer. When no
    // mixer was open, the first attempt already used a fresh one, so a retry would only repeat it.
    const bool wasOpen = m_master != nullptr;
    if (!writeChannels(left, right) && wasOpen) {
        closeMixer();
        writeChannels(left, right);
    }
}

void AlsaMixer::channels(unsigned &left, unsigned &right) const
{
    // Zero is the reading when no mixer or Master can be reached.
    left = 0;
    right = 0;
    const bool wasOpen = m_master != nullptr;
    if (!readChannels(left, right) && wasOpen) {
        closeMixer();
        if (!readChannels(left, right))
            left = right = 0;
    }
}

void AlsaMixer::setMute(bool mute)
{
    const bool wasOpen = m_master != nullptr;
    if (!writeMute(mute) && wasOpen) {
        closeMixer();
        writeMute(mute);
    }
}
