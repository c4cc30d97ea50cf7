#include "app/Shell.h"

#include "app/Errors.h"
#include "app/Guard.h"
#include "audio/TssVolumeController.h"
#include "engine/BellEngine.h"
#include "music/BreakMusic.h"
#include "music/BreakSchedule.h"
#include "sounds/BellSounds.h"

namespace {
const QString StartHiddenEntry = QStringLiteral("lkAltaProgramSistemTraydeSaatinYanndaalsn1");
}

Shell::Shell(const Platform &platform, QObject *parent)
    : QObject(parent), m_platform(platform), m_store(platform.folder),
      m_controls(platform.messages), m_startupLoad(platform.messages)
{
    m_controls.declare(StartHiddenEntry);
    m_clockTick = std::make_unique<ClockTick>(platform.clock, platform.timers, m_store, m_controls,
                                              platform.messages);
    m_pages = std::make_unique<PageNavigator>(m_controls, m_store, platform.messages);
    addStartupSteps();
    addBellEngine();
}

Shell::~Shell() = default;

void Shell::addStartupSteps()
{
    m_startupLoad.addStep(1, QStringLiteral("today's row"),
                          [this] { m_clockTick->selectTodayRow(); });
    // The window's regions: the main page first, every page hidden.
    m_startupLoad.addStep(3, QStringLiteral("notice hidden"), [this] { m_pages->hideNotice(); });
    m_startupLoad.addStep(7, QStringLiteral("pages hidden"), [this] { m_pages->hidePages(); });
    m_startupLoad.addStep(8, QStringLiteral("title banner"), [this] {
        m_controls.setText(QStringLiteral("Label1"),
                           m_store.title().value(QStringLiteral("baslik")));
    });
    m_startupLoad.addStep(9, QStringLiteral("day label"), [this] {
        m_controls.setText(QStringLiteral("Label2"), m_clockTick->todayName());
    });
}

// Bell engine and break music: the master volume, the break-music player and
// schedule, the bells and their dispatch on the clock tick.
void Shell::addBellEngine()
{
    m_volumeController = std::make_unique<TssVolumeController>(m_platform.mixer);
    m_volumeController->applyStoredProperties();
    m_breakMusic =
        std::make_unique<BreakMusic>(m_controls, m_store, m_platform.timers, m_platform.musicPlayer,
                                     *m_volumeController, m_platform.folder);
    m_breakSchedule =
        std::make_unique<BreakSchedule>(m_controls, m_store, *m_breakMusic, *m_volumeController);
    m_bellEngine = std::make_unique<BellEngine>(
        m_controls, m_store, *m_clockTick, m_platform.timers, m_platform.bellPlayer,
        *m_volumeController, *m_breakMusic, m_platform.messages, m_platform.folder);
    m_clockTick->setDispatch([this] { m_bellEngine->Edit10Change(); });

    // The main-page volume slider; what moving it does comes with the ceremonies.
    m_controls.declare(QStringLiteral("JvTracker6"));
    m_startupLoad.addStep(2, QStringLiteral("main-page volume"), [this] {
        m_controls.setValue(QStringLiteral("JvTracker6"),
                            toWholeNumber(m_store.setting(QStringLiteral("anases"))));
    });
    m_breakSchedule->registerStartupSteps(m_startupLoad);
    m_breakMusic->registerStartupSteps(m_startupLoad);
    m_bellEngine->registerStartupSteps(m_startupLoad);

    // The bell volumes: stored at once, shown by the bell sliders.
    m_bellSounds = std::make_unique<BellSounds>(m_controls, m_store);
    m_bellSounds->registerStartupSteps(m_startupLoad);
}

void Shell::formCreate()
{
    m_clockTick->startDayWatch();
    const bool opened = runGuarded(m_platform.messages, [this] { m_store.openStore(); });
    if (!opened)
        return; // the window is shown, whatever systray would have said
    m_clockTick->setClockTickEnabled(true);
    const bool hidden = isOn(m_store.setting(QStringLiteral("systray")));
    m_controls.setChecked(StartHiddenEntry, hidden);
    m_startHidden = hidden;
}

void Shell::formActivate()
{
    m_startupLoad.run();
}
