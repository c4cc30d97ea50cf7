#pragma once

#include "audio/ISoundProbe.h"

// The sound probe on GStreamer. A file is read as the bell player would read
// it, up to its first decoded sound, into a sink that plays nothing; the
// output is asked for as the player asks for it: PulseAudio, else ALSA.
// Every call is bounded by a time-out, so a hung decoder or sound server
// makes it fail, not hang.
class GstSoundProbe : public ISoundProbe
{
public:
    // How long a file may take to give its first sound, and the output to open.
    static constexpr int TimeoutMs = 5000;

    FileVerdict checkFile(const QString &path) override;
    bool outputPresent() override;
};
