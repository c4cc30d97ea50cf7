#pragma once

#include "audio/IMixer.h"

typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;

// The master output through the ALSA simple mixer: card "default", element
// "Master". On PulseAudio and PipeWire desktops this is the default output's
// volume. The element's range is mapped onto 0..65535. Nothing is reported on
// failure; the mixer is (re)opened when needed, so a sound server that starts
// or restarts after the program is still reached.
class AlsaMixer : public IMixer
{
public:
    AlsaMixer();
    ~AlsaMixer() override;
    AlsaMixer(const AlsaMixer &) = delete;
    AlsaMixer &operator=(const AlsaMixer &) = delete;

    void setChannels(unsigned left, unsigned right) override;
    void channels(unsigned &left, unsigned &right) const override;
    void setMute(bool mute) override;

private:
    // The Master element, opening the mixer first if it is not open.
    snd_mixer_elem_t *master() const;
    void closeMixer() const;
    bool writeChannels(unsigned left, unsigned right) const;
    bool readChannels(unsigned &left, unsigned &right) const;
    bool writeMute(bool mute) const;

    mutable snd_mixer_t *m_mixer = nullptr;
    mutable snd_mixer_elem_t *m_master = nullptr;
};
