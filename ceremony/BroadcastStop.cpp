#include "ceremony/BroadcastStop.h"

#include "audio/MasterVolume.h"
#include "core/Errors.h"
#include "core/StartupLoad.h"
#include "engine/BellEngine.h"
#include "engine/ClockTick.h"
#include "music/BreakMusic.h"
#include "store/Store.h"

namespace {

const QString MainVolumeColumn = QStringLiteral("anases");

} // namespace

BroadcastStop::BroadcastStop(ControlModel &controls, Store &store, ClockTick &clockTick,
                             BreakMusic &breakMusic, BellEngine &bellEngine,
                             MasterVolume &masterVolume, const Control &noticePanel,
                             QObject *parent)
    : QObject(parent), m_controls(controls), m_store(store), m_clockTick(clockTick),
      m_breakMusic(breakMusic), m_bellEngine(bellEngine), m_masterVolume(masterVolume),
      m_noticePanel(noticePanel)
{
    ControlState box;
    box.text = QStringLiteral("Yayını Durdur");
    m_broadcastStopCheckBox = controls.declare(QStringLiteral("broadcastStopCheckBox"), box);
    m_broadcastNoticeLabel = controls.declare(QStringLiteral("broadcastNoticeLabel"));
    m_mainVolumeSlider = controls.declare(QStringLiteral("mainVolumeSlider"));

    controls.onClick(m_broadcastStopCheckBox, [this] { applyBroadcastStop(); });
    controls.onUserValue(m_mainVolumeSlider, [this] { applyMainVolume(); });
}

void BroadcastStop::registerStartupSteps(StartupLoad &load)
{
    load.addStep(2, QStringLiteral("main-page volume"), [this] {
        m_controls.setValue(m_mainVolumeSlider, toWholeNumber(m_store.setting(MainVolumeColumn)));
    });
    load.addStep(3, QStringLiteral("notice hidden"),
                 [this] { m_controls.setVisible(m_noticePanel, false); });
}

QString BroadcastStop::noticeCaption()
{
    return QStringLiteral("Zil sistemi durduruldu");
}

QString BroadcastStop::noticeText()
{
    return QStringLiteral("Zil sistemini açmak için \"Yayını Durdur\" işaretini kaldırınız.");
}

void BroadcastStop::applyBroadcastStop()
{
    if (m_controls.isChecked(m_broadcastStopCheckBox))
        stopBroadcast();
    else
        resumeBroadcast();
}

bool BroadcastStop::isBroadcastStopped() const
{
    return m_controls.isChecked(m_broadcastStopCheckBox);
}

void BroadcastStop::stopBroadcast()
{
    // Without the clock tick no new minute is seen, so nothing is dispatched;
    // the day watch keeps the day up to date.
    m_clockTick.setClockTickEnabled(false);
    // Nor may a bell armed for the coming minute ring on its boundary.
    m_bellEngine.cancelArmedBell();
    // A lesson-exit bell still ringing plays to its end, but brings no music.
    m_bellEngine.setBreakMusicHeld(true);
    m_breakMusic.stopBreakMusic();
    m_controls.setText(m_noticePanel, noticeCaption());
    m_controls.setText(m_broadcastNoticeLabel, noticeText());
    m_controls.setVisible(m_noticePanel, true);
    m_controls.raise(m_noticePanel);
}

void BroadcastStop::resumeBroadcast()
{
    // The first tick sees the minute afresh: a bell of this minute that the
    // stop held back rings now, one that already rang does not ring again.
    m_clockTick.setClockTickEnabled(true);
    m_bellEngine.setBreakMusicHeld(false);
    m_controls.setVisible(m_noticePanel, false);
    m_controls.setText(m_noticePanel, QString());
}

void BroadcastStop::applyMainVolume()
{
    const int volume = m_controls.value(m_mainVolumeSlider);
    setMasterVolume(m_masterVolume, volume);
    m_store.saveSettingNowOrLater(MainVolumeColumn, QString::number(volume));
}
