#include "audio/AudioBackend.h"

#include "audio/AlsaMixer.h"
#include "audio/GstMediaPlayer.h"
#include "audio/ThreadedMediaPlayer.h"

std::unique_ptr<IMediaPlayer> createMediaPlayer()
{
    return std::make_unique<ThreadedMediaPlayer>(
        [] {
            GstMediaPlayer::warmUp();
            return std::make_unique<GstMediaPlayer>();
        },
        &GstMediaPlayer::problemWithFile);
}

std::unique_ptr<IMediaPlayer> createDirectMediaPlayer()
{
    return std::make_unique<GstMediaPlayer>();
}

std::unique_ptr<IMixer> createMasterMixer()
{
    return std::make_unique<AlsaMixer>();
}
