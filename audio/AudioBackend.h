#pragma once

#include "audio/IMediaPlayer.h"
#include "audio/IMixer.h"

#include <memory>

// The real audio parts: a GStreamer media player and the ALSA master mixer.
// Their calls return at once: the work is done on threads of their own (see
// ThreadedMediaPlayer and ThreadedMixer), so that no call waits on the sound
// server.
std::unique_ptr<IMediaPlayer> createMediaPlayer();
// The same, each sound started only once the level the mixer is to have for
// it is in place, so that no sound begins at the volume of the one before.
// The mixer is one of createMasterMixer().
std::unique_ptr<IMediaPlayer> createMediaPlayer(const IMixer &levels);
// The same player doing its work in each call, waiting as long as it takes.
std::unique_ptr<IMediaPlayer> createDirectMediaPlayer();
std::unique_ptr<IMixer> createMasterMixer();
// Loads GStreamer and the decoders and output a bell needs, on a pooled
// thread, and returns at once. A player loads what it lacks when it opens its
// first sound; warmed up, that first open does not wait for it. Once is
// enough; later calls cost a thread a moment.
void warmUpAudio();
