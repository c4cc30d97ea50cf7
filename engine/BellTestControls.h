#pragma once

#include "core/ControlModel.h"
#include "engine/BellEngine.h"

#include <QObject>

class BreakMusic;
class BreakSchedule;
class StartupLoad;
class Store;

// The bell-test panel's controls and how they follow the engine: one row
// per bell (caption, information line, play and stop buttons, volume slider)
// and "Sayfaya Git". While a bell rings its play buttons and the sliders of
// the other bells lock; the break-music row's slider and stop button lock
// with them (the assembly bell leaves the sliders and the music alone).
class BellTestControls : public QObject
{
    Q_OBJECT
public:
    using Bell = BellEngine::Bell;

    BellTestControls(ControlModel &controls, Store &store, BellEngine &engine,
                     BreakMusic &breakMusic, BreakSchedule &breakSchedule,
                     QObject *parent = nullptr);

    // Start-up load: the bell information lines.
    void registerStartupSteps(StartupLoad &load);
    // A bell's information line: the file name, five blanks, the duration, " sn ".
    static QString infoLine(const QString &path, const QString &duration);
    // Shows the stored file and duration of a bell on its information line.
    void showInfoLine(Bell bell);

    // A ceremony has the bell player: every button of the panel is locked.
    void lockForCeremony();
    // The ceremony is over and no bell counts: the panel as when idle.
    void unlockAfterCeremony();

    struct Row
    {
        Control caption;
        Control infoLabel;
        Control playButton;
        Control stopButton;
        Control volumeSlider;
        Control volumeCaption;
    };
    // The row of the student, teacher or exit bell.
    const Row &row(Bell bell) const;
    const Control &goToBreakMusicButton() const { return m_goToBreakMusicButton; }

private:
    void showRinging(Bell bell);
    void showIdle(Bell endedBell, bool withMusicButton);
    void setOtherSlidersEnabled(Bell bell, bool enabled);

    ControlModel &m_controls;
    Store &m_store;
    BellEngine &m_engine;
    BreakMusic &m_breakMusic;
    BreakSchedule &m_breakSchedule;
    Row m_studentRow;
    Row m_teacherRow;
    Row m_exitRow;
    Control m_goToBreakMusicButton;
};
