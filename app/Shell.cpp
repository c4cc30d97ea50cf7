#include "app/Shell.h"

#include "app/Guard.h"

namespace {
const QString StartHiddenEntry = QStringLiteral("lkAltaProgramSistemTraydeSaatinYanndaalsn1");
}

Shell::Shell(const Platform &platform, QObject *parent)
    : QObject(parent), m_platform(platform), m_store(platform.folder),
      m_controls(platform.messages), m_startupLoad(platform.messages)
{
    m_controls.declare(StartHiddenEntry);
    m_clockTick = std::make_unique<ClockTick>(platform.clock, platform.timers, m_store,
                                              m_controls, platform.messages);
    m_pages = std::make_unique<PageNavigator>(m_controls, m_store, platform.messages);
    addStartupSteps();
}

Shell::~Shell() = default;

void Shell::addStartupSteps()
{
    m_startupLoad.addStep(1, QStringLiteral("today's row"),
                          [this] { m_clockTick->selectTodayRow(); });
    // The window's regions: the main page first, every page hidden.
    m_startupLoad.addStep(3, QStringLiteral("notice hidden"), [this] { m_pages->hideNotice(); });
    m_startupLoad.addStep(7, QStringLiteral("pages hidden"), [this] { m_pages->hidePages(); });
    m_startupLoad.addStep(9, QStringLiteral("day label"), [this] {
        m_controls.setText(QStringLiteral("Label2"), m_clockTick->todayName());
    });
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
