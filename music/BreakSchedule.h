#pragma once

#include <QObject>
#include <QString>

class BreakMusic;
class ControlModel;
class StartupLoad;
class Store;
class TssVolumeController;

// Decides whether break music follows a lesson-exit bell: the master switch
// JvXPCheckbox1 (flag muzikcalsin), one switch per break JvXPCheckbox16..26
// (flags ten1..ten11, break k follows lesson k), the break volume slider
// JvTracker2 and "Müziği Durdur". The decision reads the ticks of the check
// boxes and the exit-bell minute that the bell engine keeps in Label3.
class BreakSchedule : public QObject
{
    Q_OBJECT
public:
    static constexpr int BreakCount = 11;

    BreakSchedule(ControlModel &controls, Store &store, BreakMusic &music,
                  TssVolumeController &volume, QObject *parent = nullptr);

    // Start-up load: the master switch, the break volume, the per-break switches.
    void registerStartupSteps(StartupLoad &load);

    // The check box of break k (1..11): JvXPCheckbox16 ... JvXPCheckbox26.
    static QString breakSwitch(int k);

    void JvXPCheckbox1Click();
    // JvXPCheckbox16Click ... JvXPCheckbox26Click: toggles flag ten<k>.
    void breakSwitchClick(int k);
    void JvTracker2ChangedValue();
    void JvXPButton17Click();
    // The break decision, run once at the end of every lesson-exit bell.
    void Button4Click();

private:
    void toggleFlag(const QString &column);

    ControlModel &m_controls;
    Store &m_store;
    BreakMusic &m_music;
    TssVolumeController &m_volume;
};
