#include "audio/AudioBackend.h"

#include "audio/AlsaMixer.h"
#include "audio/GstMediaPlayer.h"
#include "audio/ThreadedMediaPlayer.h"
#include "audio/ThreadedMixer.h"

#include <QThreadPool>

std::unique_ptr<IMediaPlayer> createMediaPlayer()
{
    // GStreamer is loaded by the first sound opened, or ahead of it by
    // warmUpAudio(): not by the thread as it starts, which would compete
    // with the window for the processor while it is being shown.
    auto player = std::make_unique<ThreadedMediaPlayer>(
        [] { return std::make_unique<GstMediaPlayer>(); }, &GstMediaPlayer::problemWithFile);
    player->setStartLatencyMs(GstMediaPlayer::StartLatencyMs);
    return player;
}

std::unique_ptr<IMediaPlayer> createMediaPlayer(const IMixer &levels)
{
    std::unique_ptr<IMediaPlayer> player = createMediaPlayer();
    static_cast<ThreadedMediaPlayer &>(*player).setLevelGate(levels.levelGate());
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

void warmUpAudio()
{
    QThreadPool::globalInstance()->start([] { GstMediaPlayer::warmUp(); });
}
