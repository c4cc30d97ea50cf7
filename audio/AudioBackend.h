#pragma once

#include "audio/IMediaPlayer.h"
#include "audio/IMixer.h"

#include <memory>

// The real audio parts: a GStreamer media player and the ALSA master mixer.
// The program's player does its work on a thread of its own, so that no call
// waits on the sound server.
std::unique_ptr<IMediaPlayer> createMediaPlayer();
// The same player doing its work in each call, waiting as long as it takes.
std::unique_ptr<IMediaPlayer> createDirectMediaPlayer();
std::unique_ptr<IMixer> createMasterMixer();
