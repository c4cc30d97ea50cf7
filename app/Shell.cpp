/*
 * Builds the program's non-widget parts on one store and one control model, each part taking
 * references to the parts built before it, and wires them together. The clock tick dispatches the
 * bell engine, the clock's day name feeds the day label, and ceremonies switch the main menu off
 * while they run. The constructor also registers the start-up steps, its own and each part's, on
 * the start-up load. prepareStartup opens the store and reads the start-hidden flag;
 * runStartupLoad runs the registered steps.
 */
#include "app/Shell.h"

#include "audio/MasterVolume.h"
#include "ceremony/BroadcastStop.h"
#include "ceremony/Ceremonies.h"
#include "core/Guard.h"
#include "engine/BellEngine.h"
#include "engine/BellTestControls.h"
#include "music/BreakMusic.h"
#include "music/BreakSchedule.h"
#include "sounds/BellSounds.h"

Shell::Shell(const Platform &platform, QObject *parent)
    : QObject(parent), m_platform(platform), m_store(platform.folder),
      m_controls(platform.messages), m_startupLoad(platform.messages)
{
    // The day label is declared with a placeholder text and its handle kept, so that both the
    // clock tick's day-name signal and start-up step 9 can replace the text later.
    ControlState day;
    day.text = QStringLiteral("Gün");
    m_dayLabel = m_controls.declare(QStringLiteral("dayLabel"), day);

    m_clockTick =
        std::make_unique<ClockTick>(platform.clock, platform.timers, m_store, platform.messages);
    connect(m_clockTick.get(), &ClockTick::dayNameRead, this,
            [this](const QString &day) { m_controls.setText(m_dayLabel, day); });

    // Bell engine and break music: the master volume, the break-music player
    // and schedule, the bells and their dispatch on the clock tick.
    m_masterVolume = std::make_unique<MasterVolume>(platform.mixer);
    m_masterVolume->applyStoredProperties();
    m_breakMusic =
        std::make_unique<BreakMusic>(m_controls, m_store, platform.timers, platform.musicPlayer,
                                     *m_masterVolume, platform.folder);
    m_breakSchedule =
        std::make_unique<BreakSchedule>(m_controls, m_store, *m_breakMusic, *m_masterVolume);
    // These constructions follow their dependencies: each one dereferences unique_ptr members made
    // above it, so moving one earlier would dereference an empty pointer.
    m_bellEngine = std::make_unique<BellEngine>(
        m_store, *m_clockTick, platform.timers, platform.bellPlayer, *m_masterVolume, *m_breakMusic,
        *m_breakSchedule, platform.messages, platform.folder);
    // The dispatch is set only once the bell engine exists, since the lambda calls through
    // m_bellEngine.
    m_clockTick->setDispatch([this] { m_bellEngine->dispatchBells(); });
    m_bellTest = std::make_unique<BellTestControls>(m_controls, m_store, *m_bellEngine,
                                                    *m_breakMusic, *m_breakSchedule);
    // The bell volumes: stored at once, shown by the bell sliders.
    m_bellSounds = std::make_unique<BellSounds>(m_controls, m_store, *m_bellEngine);

    m_pages = std::make_unique<PageNavigator>(m_controls, m_store, platform.messages, *m_breakMusic,
                                              *m_bellTest);

    // The broadcast stop with the main-page volume, and the ceremonies, which
    // play at that volume on the bell player and lock the menu bar meanwhile.
    m_broadcastStop = std::make_unique<BroadcastStop>(m_controls, m_store, *m_clockTick,
                                                      *m_breakMusic, *m_bellEngine, *m_masterVolume,
                                                      m_pages->broadcastNoticePanel());
    // Ceremonies come after the page navigator and the broadcast stop because they take the
    // ceremony panel and the main-page volume slider from those two.
    m_ceremonies = std::make_unique<Ceremonies>(
        m_controls, m_store, platform.timers, platform.bellPlayer, *m_masterVolume, *m_breakMusic,
        *m_bellEngine, *m_bellTest, platform.messages, platform.folder, m_pages->ceremonyPanel(),
        m_broadcastStop->mainVolumeSlider());
    connect(m_ceremonies.get(), &Ceremonies::started, m_pages.get(),
            &PageNavigator::disableMainMenu);
    connect(m_ceremonies.get(), &Ceremonies::ended, m_pages.get(), &PageNavigator::enableMainMenu);
    // Steps are registered last, since several of the step lambdas and registrations call into
    // parts built above.
    addStartupSteps();
}

// The destructor is defaulted here rather than in the header so the unique_ptr members are
// destroyed where their types are complete; members are destroyed in reverse order of declaration.
Shell::~Shell() = default;

void Shell::addStartupSteps()
{
    m_startupLoad.addStep(1, QStringLiteral("today's row"),
                          [this] { m_clockTick->selectTodayRow(); });
    m_broadcastStop->registerStartupSteps(m_startupLoad); // 2 and 3
    m_ceremonies->registerStartupSteps(m_startupLoad);    // 4
    // The window's regions: the main page first, every page hidden.
    m_startupLoad.addStep(7, QStringLiteral("pages hidden"), [this] { m_pages->hidePages(); });
    m_startupLoad.addStep(8, QStringLiteral("title banner"), [this] {
        m_controls.setText(m_pages->titleBannerLabel(),
                           m_store.titleRow().value(QStringLiteral("baslik")));
    });
    m_startupLoad.addStep(9, QStringLiteral("day label"),
                          [this] { m_controls.setText(m_dayLabel, m_clockTick->todayName()); });
    m_breakSchedule->registerStartupSteps(m_startupLoad);
    m_breakMusic->registerStartupSteps(m_startupLoad);
    m_bellTest->registerStartupSteps(m_startupLoad);
    m_bellSounds->registerStartupSteps(m_startupLoad);
}

void Shell::prepareStartup()
{
    m_clockTick->startDayWatch();
    // runGuarded reports a failure through the messages instead of throwing, and it returns false.
    const bool opened = runGuarded(m_platform.messages, [this] { m_store.openStore(); });
    if (!opened)
        return; // the window is shown, whatever systray would have said
    // The clock tick is enabled only once the store has opened.
    m_clockTick->setClockTickEnabled(true);
    // isOn accepts exactly "True", so an empty setting leaves the window visible at start.
    const bool hidden = isOn(m_store.setting(QStringLiteral("systray")));
    m_controls.setChecked(m_pages->menus().startHiddenMenuAction, hidden);
    m_startHidden = hidden;
}

void Shell::runStartupLoad()
{
    m_startupLoad.run();
}
