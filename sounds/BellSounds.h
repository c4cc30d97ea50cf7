#pragma once

#include "core/ControlModel.h"
#include "engine/BellEngine.h"

#include <QObject>
#include <QString>

class StartupLoad;
class Store;

// The bell sound settings: per bell the volume, shown three ways (the scroll
// bar and the number box of the bell sound page, and the bell's slider on the
// bell-test panel) and stored at once in its column.
class BellSounds : public QObject
{
    Q_OBJECT
public:
    using Bell = BellEngine::Bell;

    BellSounds(ControlModel &controls, Store &store, BellEngine &engine, QObject *parent = nullptr);

    // Fills the three volume boxes from the stored volumes; each change runs
    // the box's chain, so the scroll bars and the bell sliders follow.
    void registerStartupSteps(StartupLoad &load);

    // The scroll bar moved: its position goes into the volume box.
    void showStudentBellVolume();
    void showTeacherBellVolume();
    void showExitBellVolume();
    // The volume box changed: limited to 0..100, scroll bar moved, stored,
    // bell slider moved.
    void storeStudentBellVolume();
    void storeTeacherBellVolume();
    void storeExitBellVolume();

    struct Band
    {
        Control volumeScrollBar;
        Control volumeEdit;
    };
    // The band of the student, teacher or exit bell.
    const Band &band(Bell bell) const;

private:
    static QString volumeColumn(Bell bell);
    void showVolume(Bell bell);
    void storeVolume(Bell bell);
    // The user chose a volume on the bell-test panel: the page follows.
    void followChosenVolume(Bell bell, int percent);

    ControlModel &m_controls;
    Store &m_store;
    BellEngine &m_engine;
    Band m_studentBand;
    Band m_teacherBand;
    Band m_exitBand;
};
