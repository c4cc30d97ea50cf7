#pragma once

#include "audio/IMediaPlayer.h"
#include "audio/IMixer.h"

#include <memory>

// The real audio parts: a GStreamer media player and the ALSA master mixer,
// whose calls return at once (see ThreadedMixer).
std::unique_ptr<IMediaPlayer> createMediaPlayer();
std::unique_ptr<IMixer> createMasterMixer();
