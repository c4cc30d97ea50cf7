#include "audio/AudioBackend.h"

#include "audio/AlsaMixer.h"
#include "audio/GstMediaPlayer.h"

std::unique_ptr<IMediaPlayer> createMediaPlayer()
{
    return std::make_unique<GstMediaPlayer>();
}

std::unique_ptr<IMixer> createMasterMixer()
{
    return std::make_unique<AlsaMixer>();
}
