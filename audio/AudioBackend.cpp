#include "audio/AudioBackend.h"

#include "audio/AlsaMixer.h"
#include "audio/GstMediaPlayer.h"
#include "audio/ThreadedMediaPlayer.h"
#include "audio/ThreadedMixer.h"

std::unique_ptr<IMediaPlayer> createMediaPlayer()
{
    auto player = std::make_unique<ThreadedMediaPlayer>(
        [] {
            GstMediaPlayer::warmUp();
            return std::make_unique<GstMediaPlayer>();
        },
        &GstMediaPlayer::problemWithFile);
    player->setStartLatencyMs(GstMediaPlayer::StartLatencyMs);
    return player;
}

std::unique_ptr<IMediaPlayer> createDirectMediaPlayer()
{
    return std::make_unique<GstMediaPlayer>();
}

std::unique_ptr<IMixer> createMasterMixer()
{
    // A hung sound server blocks ALSA calls for about a minute: they run on a
    // worker thread, never on the caller's.
    return std::make_unique<ThreadedMixer>([] { return std::make_unique<AlsaMixer>(); });
}
