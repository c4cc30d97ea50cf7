#pragma once

#include "app/ControlModel.h"
#include "app/PageNavigator.h"
#include "app/Platform.h"
#include "app/StartupLoad.h"
#include "engine/ClockTick.h"
#include "store/Store.h"

#include <QObject>

// Bell engine and break music.
class BellEngine;
class BellSounds;
class BreakMusic;
class BreakSchedule;
class TssVolumeController;

// The program without its widgets: the store, the state of the window's
// controls, the clock and every part's logic, wired together. The main window
// shows it; tests drive it directly.
class Shell : public QObject
{
    Q_OBJECT
public:
    explicit Shell(const Platform &platform, QObject *parent = nullptr);
    ~Shell() override;

    const Platform &platform() const { return m_platform; }
    Store &store() { return m_store; }
    ControlModel &controls() { return m_controls; }
    ClockTick &clockTick() { return *m_clockTick; }
    StartupLoad &startupLoad() { return m_startupLoad; }
    PageNavigator &pages() { return *m_pages; }

    // Bell engine and break music.
    TssVolumeController &volumeController() { return *m_volumeController; }
    BreakMusic &breakMusic() { return *m_breakMusic; }
    BreakSchedule &breakSchedule() { return *m_breakSchedule; }
    BellEngine &bellEngine() { return *m_bellEngine; }
    BellSounds &bellSounds() { return *m_bellSounds; }

    // While the main window is created: opens the store, switches the clock
    // on, sets the start-hidden check mark. Errors are shown, not thrown.
    void formCreate();
    // Whether the window stays hidden at start (flag systray reads "True").
    bool startHidden() const { return m_startHidden; }
    // The start-up load; runs once, whether the window is shown or hidden.
    void formActivate();

private:
    void addStartupSteps();
    void addBellEngine();

    Platform m_platform;
    Store m_store;
    ControlModel m_controls;
    StartupLoad m_startupLoad;
    std::unique_ptr<ClockTick> m_clockTick;
    std::unique_ptr<PageNavigator> m_pages;
    bool m_startHidden = false;

    // Bell engine and break music.
    std::unique_ptr<TssVolumeController> m_volumeController;
    std::unique_ptr<BreakMusic> m_breakMusic;
    std::unique_ptr<BreakSchedule> m_breakSchedule;
    std::unique_ptr<BellEngine> m_bellEngine;
    std::unique_ptr<BellSounds> m_bellSounds;
};

// Exactly "True" means on; anything else, the empty text included, is off.
inline bool isOn(const QString &flag)
{
    return flag == QLatin1String("True");
}
