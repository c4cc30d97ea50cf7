/*
 * Builds the program's single window and wires it to the shell. The constructor sets the
 * background and menus, then buildRegions lays the banner, day lines, left column, pages and
 * panels on the background at fixed design coordinates and stacks them. connectMenus then binds
 * the menu actions. Button clicks and most page requests pass through guarded, and opening and
 * closing pages is left to the PageNavigator. Closing only hides or minimises the window until
 * quitProgram sets the quitting flag, and showAtStart may poll for a notification area before it
 * decides whether to show.
 */
#include "app/MainWindow.h"

#include "app/CaptionPanel.h"
#include "app/CeremonyPanel.h"
#include "app/DayAheadLines.h"
#include "app/EditMenu.h"
#include "app/ITrayIcon.h"
#include "app/LeftColumn.h"
#include "app/MainBackground.h"
#include "app/NoticePanel.h"
#include "app/PageNavigator.h"
#include "app/PageStrip.h"
#include "app/Pictures.h"
#include "app/ProportionalResizer.h"
#include "app/StripPage.h"
#include "app/TitleBanner.h"
#include "app/TrayController.h"
#include "app/WindowMenus.h"
#include "ceremony/Ceremonies.h"
#include "core/Guard.h"
#include "core/IClock.h"
#include "engine/BellTestPanel.h"
#include "engine/ClockTick.h"
#include "engine/NextBell.h"
#include "music/BreakMusicBox.h"
#include "music/BreakMusicPage.h"
#include "music/BreakMusicSwitches.h"
#include "program/Shell.h"
#include "schedule/CalendarPage.h"
#include "schedule/SchoolCalendar.h"
#include "schedule/Timetable.h"
#include "schedule/TimetablePage.h"
#include "schedule/TitleEditor.h"
#include "schedule/TitlePage.h"
#include "sounds/BellSoundsPage.h"
#include "system/DayWarnings.h"
#include "system/StartHidden.h"
#include "system/SystemMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>

namespace {

// Buttons of the window and its pages: light, rounded, in the program's blue.
const char *const ButtonStyle = R"(
QPushButton {
    color: #0f2d5f; font-family: Arial; font-size: 13px; font-weight: bold;
    border: 1px solid #5f7fae; border-radius: 5px; padding: 2px 8px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d3e0f1);
}
QPushButton:hover {
    border-color: #2f6cc0;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c2d6f0);
}
QPushButton:pressed { background: #b7cce8; }
QPushButton:focus { border: 2px solid #2f6cc0; padding: 1px 7px; }
QPushButton:disabled { color: #8d99aa; border-color: #b7c3d3; background: #eef2f7; }
)";

} // namespace

// With no tray icon there is no TrayController or tooltip, and canHideToTray is false, so closing
// always minimises.
MainWindow::MainWindow(Shell &shell, QWidget *parent) : MainWindow(shell, nullptr, parent) {}

MainWindow::MainWindow(Shell &shell, ITrayIcon &tray, QWidget *parent)
    : MainWindow(shell, &tray, parent)
{
}

// The order matters: buildRegions uses m_background, m_menus and m_editMenu, and connectMenus uses
// m_pages, which buildRegions creates.
MainWindow::MainWindow(Shell &shell, ITrayIcon *tray, QWidget *parent)
    : QMainWindow(parent), m_shell(shell), m_trayIcon(tray)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Velorin"));
    setWindowIcon(Pictures::programIcon());
    setStyleSheet(QString::fromLatin1(ButtonStyle));

    m_background = new MainBackground(this);
    setCentralWidget(m_background);
    m_menus = std::make_unique<WindowMenus>(*this);
    m_editMenu = new EditMenu(this);
    buildRegions();
    connectMenus();

    if (m_trayIcon) {
        // TrayController is handed quitProgram, so a quit from there sets the quitting flag and
        // closeEvent accepts instead of hiding again.
        m_tray = new TrayController(*this, *m_trayIcon, [this] { quitProgram(); });
        // Hidden in the tray, the window's day lines are the tooltip's.
        const auto showInTooltip = [this] {
            QStringList lines{QStringLiteral("Velorin"), m_shell.dayAhead().text()};
            if (const DayWarnings *warnings = m_shell.dayWarnings())
                lines += warnings->lines();
            m_trayIcon->setToolTip(lines.join(QLatin1Char('\n')));
        };
        showInTooltip();
        connect(&m_shell.dayAhead(), &DayAhead::changed, this, showInTooltip);
        if (DayWarnings *warnings = m_shell.dayWarnings())
            connect(warnings, &DayWarnings::changed, this, showInTooltip);
    }

    // Only the client area gets the design size, because the menu bar's height is added; a 21 px
    // menu bar, for example, gives a 633×534 window.
    resize(DesignClientSize.width(), DesignClientSize.height() + menuBar()->sizeHint().height());
    // The window is centred on its screen's available area before the resizer is attached.
    placeOnScreen();
    new ProportionalResizer(this, m_background);
}

MainWindow::~MainWindow() = default;

// The closure captures this; every connection that uses it passes this as the context object, so
// Qt drops it when the window goes.
std::function<void()> MainWindow::guarded(std::function<void()> command)
{
    return
        [this, command = std::move(command)] { runGuarded(m_shell.platform().messages, command); };
}

void MainWindow::buildRegions()
{
    // Every region and page is a child of the background and is placed in design pixels of the
    // 633×513 client area; the stacking list below decides which lies on top.
    QWidget *client = m_background;
    const Platform &platform = m_shell.platform();

    // Drawn on the window, under every page and panel.
    m_leftColumn = std::make_unique<LeftColumn>(client, platform.clock, platform.timers,
                                                m_shell.broadcastStop(), m_shell.ceremonies());
    QLabel *day = m_leftColumn->dayLabel();
    // The day name has two sources, the clock tick's reading and the shell's load, and whichever
    // fires last sets the label.
    connect(&m_shell.clockTick(), &ClockTick::dayNameRead, day, &QLabel::setText);
    connect(&m_shell, &Shell::dayNameLoaded, day, &QLabel::setText);
    auto *banner = new TitleBanner(m_shell.titleEditor().title(), client);
    banner->setObjectName(QStringLiteral("titleBannerLabel"));
    connect(&m_shell.titleEditor(), &TitleEditor::titleChanged, banner, &QLabel::setText);
    banner->setGeometry(206, 29, 406, 55);
    // Under the title's two lines, still on the header.
    auto *dayAhead = new DayAheadLines(client);
    dayAhead->setGeometry(206, 80, 406, 30);
    // This seeds the lines with the current values, because the connection below delivers only
    // later changes.
    dayAhead->setDayAhead(m_shell.dayAhead().text(), m_shell.dayAhead().isWarning());
    connect(&m_shell.dayAhead(), &DayAhead::changed, dayAhead, &DayAheadLines::setDayAhead);
    // Day warnings are optional; without them the lines show only the day-ahead text.
    if (DayWarnings *warnings = m_shell.dayWarnings()) {
        dayAhead->setWarnings(warnings->lines());
        connect(warnings, &DayWarnings::changed, dayAhead, &DayAheadLines::setWarnings);
    }

    // The pages and panels. Each is a shell that its own part fills; the
    // pages are hidden until the user opens one.
    auto *bellSound =
        new CaptionPanel(QStringLiteral("bellSoundsPage"), QStringLiteral("MÜZİK SEÇME"),
                         QStringLiteral("bellSoundsStripLabel"),
                         QStringLiteral("bellSoundsStripCloseButton"), QSize(614, 370), client);
    bellSound->move(13, 128);
    auto *bellSoundsPage = new BellSoundsPage(m_shell.bellSounds(), bellSound);
    auto *schedule =
        new StripPage(QStringLiteral("timetablePage"), QStringLiteral("DERS SAATLERİ"),
                      QStringLiteral("timetableStripCloseButton"), QSize(614, 370), client);
    schedule->move(13, 128);
    IMessages &messages = m_shell.platform().messages;
    auto *breakSwitches = new BreakMusicSwitches(m_shell.breakSchedule(), messages);
    auto *timetablePage = new TimetablePage(m_shell.timetable(), breakSwitches, messages, schedule);
    timetablePage->lower(); // under the strip, which keeps its close button
    auto *calendar =
        new StripPage(QStringLiteral("calendarPage"), QStringLiteral("TATİL VE ÖZEL GÜNLER"),
                      QStringLiteral("calendarStripCloseButton"), QSize(614, 370), client);
    calendar->move(13, 128);
    const IClock &clock = platform.clock;
    auto *calendarPage = new CalendarPage(
        m_shell.schoolCalendar(), messages, platform.fileDialogs,
        [&clock] { return clock.now().date(); }, calendar);
    calendarPage->lower();
    // The timetable page's day list offers the special days after the week.
    const auto showSpecialDays = [this, timetablePage] {
        // This runs through runReported with the platform's messages, as the guarded commands do,
        // because it is called from signals for each calendar change and each main-page load.
        runReported(m_shell.platform().messages, [this, timetablePage] {
            timetablePage->setSpecialDays(m_shell.schoolCalendar().specialTimetables());
        });
    };
    connect(&m_shell.schoolCalendar(), &SchoolCalendar::changed, this, showSpecialDays);
    connect(&m_shell, &Shell::mainPageLoaded, this, showSpecialDays);
    auto *notice = new NoticePanel(m_shell.broadcastStop(), client);
    auto *ceremony = new CeremonyPanel(m_shell.ceremonies(), client);
    auto *breakBox = new BreakMusicBox(m_shell.breakMusic(), m_shell.breakSchedule(), messages);
    auto *bellTest =
        new BellTestPanel(m_shell.bellTest(), m_shell.bellEngine(), messages, breakBox, client);
    bellTest->setObjectName(QStringLiteral("bellTestPanel"));
    // The bell-test panel sits to the right of the left column, in the area the notice panel also
    // covers from 198,129.
    bellTest->move(200, 126);
    auto *titleEditor =
        new StripPage(QStringLiteral("titlePage"), QStringLiteral("BAŞLIK"),
                      QStringLiteral("titleStripCloseButton"), QSize(428, 84), client);
    // The title page lies over the header at the top, covering the banner placed at 206,29.
    titleEditor->move(197, 13);
    auto *titlePage = new TitlePage(m_shell.titleEditor(), platform.messages,
                                    Pictures::icon(QStringLiteral("save")), titleEditor);
    titlePage->lower();
    auto *breakMusic =
        new CaptionPanel(QStringLiteral("breakMusicPage"), QStringLiteral("TENEFFÜS MÜZİK SEÇİMİ"),
                         QStringLiteral("breakMusicStripLabel"),
                         QStringLiteral("breakMusicStripCloseButton"), QSize(614, 370), client);
    breakMusic->move(13, 128);
    auto *breakMusicContents = new BreakMusicPage(m_shell.breakMusic(), messages, breakMusic);

    // Stacking, bottom to top. The break-music page lies on top of all, so
    // "Sayfaya Git" shows it in front without raising it.
    const QList<QWidget *> stacking{bellSound,
                                    schedule,
                                    calendar,
                                    notice,
                                    ceremony,
                                    bellTest,
                                    titleEditor,
                                    m_leftColumn->broadcastStop(),
                                    m_leftColumn->volume(),
                                    m_leftColumn->clock(),
                                    breakMusic};
    // Each raise puts a widget above its siblings, so raising in list order leaves breakMusic
    // topmost, and the left column's child windows sit above every page but that one. bellTest is
    // raised after notice and so lies above it, until NoticePanel raises itself when the broadcast
    // stops.
    for (QWidget *w : stacking)
        w->raise();

    m_pages = new PageNavigator({.timetable = schedule,
                                 .calendar = calendar,
                                 .bellSounds = bellSound,
                                 .breakMusic = breakMusic,
                                 .title = titleEditor,
                                 .titleBanner = banner},
                                m_shell.breakMusic(), this);
    // This sets the initial page state now, and again each time the shell reports that the main
    // page has loaded.
    m_pages->showMainPage();
    connect(&m_shell, &Shell::mainPageLoaded, m_pages, &PageNavigator::showMainPage);
    // Opening either page also runs a command on its contents under the error handler: the
    // timetable moves to today and the calendar page shows its calendar.
    connect(m_pages, &PageNavigator::timetableOpened, this,
            guarded([this] { m_shell.timetable().showToday(); }));
    connect(m_pages, &PageNavigator::calendarOpened, this,
            guarded([calendarPage] { calendarPage->showCalendar(); }));

    // The buttons that close a page or go to one. The strips' own close
    // buttons are ours; the others are made by the pages themselves.
    const auto onClick = [this](QAbstractButton *button, std::function<void()> command) {
        // Each click handler takes this as its context and runs its command through guarded.
        connect(button, &QAbstractButton::clicked, this, guarded(std::move(command)));
    };
    const auto button = [client](const char *name) {
        auto *found = client->findChild<QAbstractButton *>(QString::fromLatin1(name));
        Q_ASSERT(found);
        return found;
    };
    PageNavigator *pages = m_pages;
    onClick(schedule->strip()->closeButton(), [pages] { pages->closeTimetablePage(); });
    // This request and the calendar and title page requests connect straight to the navigator; the
    // bell-sounds and break-music requests go through guarded.
    connect(timetablePage, &TimetablePage::closeRequested, pages,
            &PageNavigator::closeTimetablePage);
    onClick(calendar->strip()->closeButton(), [pages] { pages->closeCalendarPage(); });
    connect(calendarPage, &CalendarPage::closeRequested, pages, &PageNavigator::closeCalendarPage);
    onClick(bellSound->strip()->closeButton(), [pages] { pages->closeBellSoundsPage(); });
    connect(bellSoundsPage, &BellSoundsPage::closeRequested, this,
            guarded([pages] { pages->closeBellSoundsPage(); }));
    onClick(breakMusic->strip()->closeButton(), [pages] { pages->closeBreakMusicPage(); });
    connect(breakMusicContents, &BreakMusicPage::closeRequested, this,
            guarded([pages] { pages->closeBreakMusicPage(); }));
    // This is a separate request from a plain close, because the navigator also stops the break
    // music before it closes the page.
    connect(breakMusicContents, &BreakMusicPage::stopAndCloseRequested, this,
            guarded([pages] { pages->stopBreakMusicAndClosePage(); }));
    onClick(titleEditor->strip()->closeButton(), [pages] { pages->closeTitlePage(); });
    // The bell-test panel can send the user straight to the break-music page.
    connect(bellTest, &BellTestPanel::goToBreakMusicRequested, this,
            guarded([pages] { pages->goToBreakMusicPage(); }));
    connect(titlePage, &TitlePage::closeRequested, pages, &PageNavigator::closeTitlePage);

    // Right clicks: the window's pop-up menu anywhere outside the editing
    // pages and text fields; the edit menu on the editing pages.
    connect(m_background, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // MainBackground uses a custom context-menu policy, so this signal carries background
        // coordinates, which are mapped to global coordinates for the pop-up.
        m_menus->popupMenu()->popup(m_background->mapToGlobal(at));
    });
    const QList<QWidget *> editingPages{bellSound, schedule, calendar, titleEditor, breakMusic};
    // A right click on an editing page opens the shared edit menu at the click point instead of
    // the window's pop-up menu.
    for (QWidget *page : editingPages)
        connect(page, &QWidget::customContextMenuRequested, this,
                [this, page](const QPoint &at) { m_editMenu->popup(page->mapToGlobal(at)); });
}

void MainWindow::connectMenus()
{
    // The same command serves both the menu-bar entry and the pop-up entry for a page; only Çıkış
    // bypasses guarded and calls quitProgram directly.
    const WindowMenus::Entries &e = m_menus->entries();
    PageNavigator *pages = m_pages;
    const auto onTrigger = [this](QAction *action, std::function<void()> command) {
        connect(action, &QAction::triggered, this, guarded(std::move(command)));
    };
    onTrigger(e.timetableMenuAction, [pages] { pages->openTimetablePage(); });
    onTrigger(e.timetablePopupAction, [pages] { pages->openTimetablePage(); });
    onTrigger(e.calendarMenuAction, [pages] { pages->openCalendarPage(); });
    onTrigger(e.bellSoundsMenuAction, [pages] { pages->openBellSoundsPage(); });
    onTrigger(e.bellSoundsPopupAction, [pages] { pages->openBellSoundsPage(); });
    onTrigger(e.breakMusicMenuAction, [pages] { pages->openBreakMusicPage(); });
    onTrigger(e.breakMusicPopupAction, [pages] { pages->openBreakMusicPage(); });
    onTrigger(e.titleMenuAction, [pages] { pages->openTitlePage(); });
    connect(e.exitMenuAction, &QAction::triggered, this, &MainWindow::quitProgram);

    // A ceremony locks the menu bar while it plays.
    connect(&m_shell.ceremonies(), &Ceremonies::started, this,
            [this] { m_menus->disableMainMenu(); });
    connect(&m_shell.ceremonies(), &Ceremonies::ended, this, [this] { m_menus->enableMainMenu(); });

    // The check entries turn their own mark over when chosen; the setting
    // decides it, whatever became of the command.
    StartHidden &startHidden = m_shell.startHiddenSetting();
    // The mark is seeded from the setting and then kept in step with it by the changed signal.
    e.startHiddenMenuAction->setChecked(startHidden.isOn());
    connect(&startHidden, &StartHidden::changed, e.startHiddenMenuAction, &QAction::setChecked);
    // e is captured by value, which copies the entry pointers, while startHidden is held by
    // reference into the shell. Qt has already flipped the mark by the time this runs, so
    // resetting it from the setting after the guarded toggle keeps it true to the setting even
    // when the toggle fails.
    connect(e.startHiddenMenuAction, &QAction::triggered, this, [this, &startHidden, e] {
        guarded([&startHidden] { startHidden.toggleStartHidden(); })();
        e.startHiddenMenuAction->setChecked(startHidden.isOn());
    });
    // The system menu is optional; without it the autostart, shortcuts and about entries stay
    // unconnected.
    SystemMenu *system = m_shell.systemMenu();
    if (!system)
        return;
    e.autostartMenuAction->setChecked(system->isAutostartOn());
    connect(system, &SystemMenu::autostartChanged, e.autostartMenuAction, &QAction::setChecked);
    connect(e.autostartMenuAction, &QAction::triggered, this, [this, system, e] {
        guarded([system] { system->toggleAutostart(); })();
        e.autostartMenuAction->setChecked(system->isAutostartOn());
    });
    onTrigger(e.shortcutsMenuAction, [system] { system->addShortcuts(); });
    onTrigger(e.aboutMenuAction, [system] { system->showAbout(); });
}

void MainWindow::placeOnScreen()
{
    // With no screen the window keeps its position. Otherwise a 633×534 window on a 1920×1040
    // available area, for example, is placed at 643,253.
    if (QScreen *screen = this->screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
}

QMenu *MainWindow::popupMenu() const
{
    return m_menus->popupMenu();
}

bool MainWindow::canHideToTray() const
{
    // Hiding to the tray needs both an icon and a live notification area; if either is missing,
    // closing minimises instead.
    return m_trayIcon && m_trayIcon->isAvailable();
}

void MainWindow::showAtStart()
{
    // Without a notification area a hidden window could never come back.
    if (!m_shell.startHidden() || !m_trayIcon) {
        show();
        return;
    }
    if (canHideToTray())
        return;
    // Polled on a timer: the bells ring on while we wait.
    m_trayWaitedMs = 0;
    // The timer is an interval timer firing every TrayPollMs, held in m_trayWait so that it lives
    // with the window.
    m_trayWait = m_shell.platform().timers.createTimer(TimerKind::Interval, TrayPollMs);
    connect(m_trayWait.get(), &ITimer::timeout, this, [this] {
        // The timer stops as soon as a tray appears, and the window then stays hidden. Otherwise
        // it stops at the twentieth tick, when m_trayWaitedMs reaches 10000 and is no longer below
        // TrayWaitMs.
        m_trayWaitedMs += TrayPollMs;
        const bool trayCame = canHideToTray();
        if (!trayCame && m_trayWaitedMs < TrayWaitMs)
            return;
        m_trayWait->stop();
        // Shown in the meantime (a second copy, the tray's menu): nothing to do.
        if (!trayCame && !isVisible())
            show();
    });
    m_trayWait->start();
}

void MainWindow::quitProgram()
{
    // The flag is set before close, so closeEvent accepts instead of hiding; quit then ends the
    // event loop.
    m_quitting = true;
    close();
    QCoreApplication::quit();
}

void MainWindow::bringToFront()
{
    if (!isVisible() || isMinimized())
        return;
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_quitting) {
        event->accept();
        return;
    }
    // The close button only puts the window away; the program runs on.
    event->ignore();
    // Hiding needs a working tray to bring the window back; otherwise minimising leaves it
    // reachable from the taskbar.
    if (canHideToTray())
        hide();
    else
        showMinimized();
}
