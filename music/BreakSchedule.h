#pragma once

#include "core/ControlModel.h"

#include <QObject>
#include <QString>

class BreakMusic;
class StartupLoad;
class Store;
class MasterVolume;

// Decides whether break music follows a lesson-exit bell: the master switch
// (flag muzikcalsin), one switch per break (flags ten1..ten11, break k
// follows lesson k), the break volume slider and "Müziği Durdur".
class BreakSchedule : public QObject
{
    Q_OBJECT
public:
    static constexpr int BreakCount = 11;

    BreakSchedule(ControlModel &controls, Store &store, BreakMusic &breakMusic,
                  MasterVolume &masterVolume, QObject *parent = nullptr);

    // Start-up load: the master switch, the break volume, the per-break switches.
    void registerStartupSteps(StartupLoad &load);

    const Control &musicInBreaksCheckBox() const { return m_musicInBreaksCheckBox; }
    // The switch of break k (1..11).
    const Control &breakMusicCheckBox(int k) const;
    const Control &breakMusicStopButton() const { return m_breakMusicStopButton; }

    void toggleMusicInBreaks();
    // Toggles flag ten<k>.
    void toggleBreakMusic(int k);
    void applyBreakMusicVolume();
    void stopBreakMusicByHand();
    // The break decision, run once at the end of every lesson-exit bell, with
    // the minute at which that bell started.
    void decideBreakMusic(const QString &exitBellMinute);

private:
    void toggleFlag(const QString &column);

    ControlModel &m_controls;
    Store &m_store;
    BreakMusic &m_breakMusic;
    MasterVolume &m_masterVolume;
    Control m_musicInBreaksCheckBox;
    Control m_breakMusicCheckBoxes[BreakCount];
    Control m_breakMusicStopButton;
};
