#include "ceremony/BroadcastStop.h"

#include "audio/MasterVolume.h"
#include "core/Errors.h"
#include "engine/BellEngine.h"
#include "engine/ClockTick.h"
#include "music/BreakMusic.h"
#include "store/Store.h"

BroadcastStop::BroadcastStop(Store &store, ClockTick &clockTick, BreakMusic &breakMusic,
                             BellEngine &bellEngine, MasterVolume &masterVolume, QObject *parent)
    : QObject(parent), m_store(store), m_clockTick(clockTick), m_breakMusic(breakMusic),
      m_bellEngine(bellEngine), m_masterVolume(masterVolume)
{
}

void BroadcastStop::loadMainVolume()
{
    loadMainVolume(toWholeNumber(m_store.settings().mainVolume));
}

void BroadcastStop::announceBroadcastStop()
{
    emit broadcastStoppedChanged(m_stopped);
}

QString BroadcastStop::noticeCaption()
{
    return QStringLiteral("Zil sistemi durduruldu");
}

QString BroadcastStop::noticeText()
{
    return QStringLiteral("Zil sistemini açmak için \"Yayını Durdur\" işaretini kaldırınız.");
}

void BroadcastStop::setBroadcastStopped(bool stopped)
{
    if (stopped)
        stopBroadcast();
    else
        resumeBroadcast();
}

void BroadcastStop::stopBroadcast()
{
    m_stopped = true;
    // Without the clock tick no new minute is seen, so nothing is dispatched;
    // the day watch keeps the day up to date.
    m_clockTick.setClockTickEnabled(false);
    // Nor may a bell armed for the coming minute ring on its boundary.
    m_bellEngine.cancelArmedBell();
    // A lesson-exit bell still ringing plays to its end, but brings no music.
    m_bellEngine.setBreakMusicHeld(true);
    m_breakMusic.stopBreakMusic(BreakMusic::StopBy::BroadcastStop);
    emit broadcastStoppedChanged(true);
}

void BroadcastStop::resumeBroadcast()
{
    m_stopped = false;
    // The first tick sees the minute afresh: a bell of this minute that the
    // stop held back rings now, one that already rang does not ring again.
    m_clockTick.setClockTickEnabled(true);
    m_bellEngine.setBreakMusicHeld(false);
    emit broadcastStoppedChanged(false);
}

bool BroadcastStop::takeMainVolume(int percent)
{
    if (percent < 0 || percent > 100)
        return false;
    if (percent != m_mainVolume) {
        m_mainVolume = percent;
        emit mainVolumeChanged(percent);
    }
    return true;
}

void BroadcastStop::loadMainVolume(int percent)
{
    takeMainVolume(percent);
}

void BroadcastStop::setMainVolume(int percent)
{
    if (!takeMainVolume(percent))
        return;
    setMasterVolume(m_masterVolume, percent);
    Settings settings = m_store.settings();
    settings.mainVolume = QString::number(percent);
    m_store.saveNowOrLater(settings);
}
