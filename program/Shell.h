#pragma once

#include "core/Flags.h"
#include "core/Platform.h"
#include "core/StartupLoad.h"
#include "engine/ClockTick.h"
#include "store/Store.h"

#include <QObject>

#include <memory>

class BellEngine;
class BellLog;
class BellPlayerOwner;
class BellSounds;
class BellTestControls;
class BreakMusic;
class BreakSchedule;
class BroadcastStop;
class ClockSync;
class DayAhead;
class DayWarnings;
class SoundCheck;
class StoreWatch;
class Ceremonies;
class MasterVolume;
class StartHidden;
class SystemMenu;
class SchoolCalendar;
class Timetable;
class TitleEditor;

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
    ClockTick &clockTick() { return *m_clockTick; }
    StartupLoad &startupLoad() { return m_startupLoad; }

    MasterVolume &masterVolume() { return *m_masterVolume; }
    BreakMusic &breakMusic() { return *m_breakMusic; }
    BreakSchedule &breakSchedule() { return *m_breakSchedule; }
    BellEngine &bellEngine() { return *m_bellEngine; }
    BellTestControls &bellTest() { return *m_bellTest; }
    BellSounds &bellSounds() { return *m_bellSounds; }
    BellLog &bellLog() { return *m_bellLog; }
    Timetable &timetable() { return *m_timetable; }
    SchoolCalendar &schoolCalendar() { return *m_schoolCalendar; }
    TitleEditor &titleEditor() { return *m_titleEditor; }
    BroadcastStop &broadcastStop() { return *m_broadcastStop; }
    Ceremonies &ceremonies() { return *m_ceremonies; }
    BellPlayerOwner &bellPlayerOwner() { return *m_bellPlayerOwner; }
    // The line of the day ahead: the next bell, or what kind of day it is.
    DayAhead &dayAhead() { return *m_dayAhead; }
    // What would keep a bell from ringing; none without the platform's probes.
    DayWarnings *dayWarnings() const { return m_dayWarnings.get(); }
    // What became of gunsaat.mdb under the program.
    StoreWatch &storeWatch() { return *m_storeWatch; }

    // The "Ayarlar" menu's system entries; none without the desktop's folders.
    SystemMenu *systemMenu() const { return m_systemMenu.get(); }
    // The stored start-hidden flag, as the "Ayarlar" menu turns it over.
    StartHidden &startHiddenSetting() { return *m_startHiddenSetting; }

    // While the main window is created: opens the store, switches the clock
    // on, reads the start-hidden flag. Errors are shown, not thrown.
    void prepareStartup();
    // Whether the window stays hidden at start (flag on when the store opened).
    bool startHidden() const { return m_startHidden; }
    // The start-up load; runs once, whether the window is shown or hidden.
    void runStartupLoad();

signals:
    // The start-up load shows today's name (the left column's day label).
    void dayNameLoaded(const QString &day);
    // The start-up load shows the main page: the pages and the title editor closed.
    void mainPageLoaded();

private:
    void addStartupSteps();
    // The checks of the day's sounds and of the clock, with what asks for them again.
    void addDayChecks();
    void retryOpeningStore();
    // The store read its file again: every part takes the new settings.
    void rereadStore();

    Platform m_platform;
    Store m_store;
    StartupLoad m_startupLoad;
    std::unique_ptr<ClockTick> m_clockTick;
    std::unique_ptr<MasterVolume> m_masterVolume;
    std::unique_ptr<BreakMusic> m_breakMusic;
    std::unique_ptr<BreakSchedule> m_breakSchedule;
    std::unique_ptr<BellEngine> m_bellEngine;
    std::unique_ptr<BellTestControls> m_bellTest;
    std::unique_ptr<BellSounds> m_bellSounds;
    std::unique_ptr<SystemMenu> m_systemMenu;
    std::unique_ptr<StartHidden> m_startHiddenSetting;
    std::unique_ptr<BellLog> m_bellLog;
    std::unique_ptr<StoreWatch> m_storeWatch;
    std::unique_ptr<ITimer> m_storeRetryTimer;
    std::unique_ptr<Timetable> m_timetable;
    std::unique_ptr<SchoolCalendar> m_schoolCalendar;
    std::unique_ptr<TitleEditor> m_titleEditor;
    std::unique_ptr<BroadcastStop> m_broadcastStop;
    std::unique_ptr<BellPlayerOwner> m_bellPlayerOwner;
    std::unique_ptr<Ceremonies> m_ceremonies;
    std::unique_ptr<DayAhead> m_dayAhead;
    std::unique_ptr<SoundCheck> m_soundCheck;
    std::unique_ptr<ClockSync> m_clockSync;
    std::unique_ptr<DayWarnings> m_dayWarnings;
    bool m_startHidden = false;
};
