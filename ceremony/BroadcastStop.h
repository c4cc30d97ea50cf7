#pragma once

#include "core/ControlModel.h"

#include <QObject>

class BellEngine;
class BreakMusic;
class ClockTick;
class MasterVolume;
class StartupLoad;
class Store;

// Two controls of the left column that act on the whole system:
// "Yayını Durdur" suspends the bells (the clock tick stops, so no minute is
// dispatched, break music stops and a notice covers the right-hand area)
// until it is unchecked; the "SES" slider sets the output volume at once,
// is stored in anases and is the volume the ceremonies play at.
// The suspension lasts for the running program only.
class BroadcastStop : public QObject
{
    Q_OBJECT
public:
    // noticePanel: the notice over the right-hand area; its text is its caption.
    BroadcastStop(ControlModel &controls, Store &store, ClockTick &clockTick,
                  BreakMusic &breakMusic, BellEngine &bellEngine, MasterVolume &masterVolume,
                  const Control &noticePanel, QObject *parent = nullptr);

    // Start-up load: the slider from anases (the output volume is left
    // alone), and the notice hidden.
    void registerStartupSteps(StartupLoad &load);

    static QString noticeCaption();
    static QString noticeText();

    // The box was clicked: stop or resume by its new check state.
    void applyBroadcastStop();
    void stopBroadcast();
    void resumeBroadcast();
    bool isBroadcastStopped() const;
    // The user moved the slider: the output volume, then the stored value.
    void applyMainVolume();

    const Control &broadcastStopCheckBox() const { return m_broadcastStopCheckBox; }
    const Control &broadcastNoticeLabel() const { return m_broadcastNoticeLabel; }
    const Control &mainVolumeSlider() const { return m_mainVolumeSlider; }

private:
    ControlModel &m_controls;
    Store &m_store;
    ClockTick &m_clockTick;
    BreakMusic &m_breakMusic;
    BellEngine &m_bellEngine;
    MasterVolume &m_masterVolume;
    Control m_noticePanel;
    Control m_broadcastStopCheckBox;
    Control m_broadcastNoticeLabel;
    Control m_mainVolumeSlider;
};
