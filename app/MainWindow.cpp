#include "app/MainWindow.h"

#include "app/CaptionPanel.h"
#include "app/CeremonyPanel.h"
#include "app/ControlBinder.h"
#include "app/EditMenu.h"
#include "app/ITrayIcon.h"
#include "app/LeftColumn.h"
#include "app/MainBackground.h"
#include "app/NoticePanel.h"
#include "app/Pictures.h"
#include "app/ProportionalResizer.h"
#include "app/Shell.h"
#include "app/StripPage.h"
#include "app/TrayController.h"
#include "app/WindowMenus.h"
#include "core/IClock.h"
#include "engine/BellTestPanel.h"
#include "music/BreakMusicBox.h"
#include "music/BreakMusicPage.h"
#include "music/BreakMusicSwitches.h"
#include "schedule/TimetablePage.h"
#include "schedule/TitlePage.h"
#include "sounds/BellSoundsPage.h"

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
QPushButton:disabled { color: #8d99aa; border-color: #b7c3d3; background: #eef2f7; }
)";

} // namespace

MainWindow::MainWindow(Shell &shell, QWidget *parent) : MainWindow(shell, nullptr, parent) {}

MainWindow::MainWindow(Shell &shell, ITrayIcon &tray, QWidget *parent)
    : MainWindow(shell, &tray, parent)
{
}

MainWindow::MainWindow(Shell &shell, ITrayIcon *tray, QWidget *parent)
    : QMainWindow(parent), m_shell(shell), m_trayIcon(tray)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Velorin"));
    setWindowIcon(Pictures::programIcon());
    setStyleSheet(QString::fromLatin1(ButtonStyle));

    m_background = new MainBackground(this);
    setCentralWidget(m_background);
    m_menus = std::make_unique<WindowMenus>(*this, shell.pages().menus());
    m_editMenu = new EditMenu(this);
    buildRegions();

    m_binder = new ControlBinder(shell.controls(), this, this);
    m_binder->bindAll();
    connect(&shell.pages(), &PageNavigator::exitRequested, this, &MainWindow::quitProgram);
    if (m_trayIcon)
        m_tray = new TrayController(*this, *m_trayIcon, [this] { quitProgram(); });

    resize(DesignClientSize.width(), DesignClientSize.height() + menuBar()->sizeHint().height());
    placeOnScreen();
    new ProportionalResizer(this, m_background);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildRegions()
{
    QWidget *client = m_background;
    const Platform &platform = m_shell.platform();

    // Drawn on the window, under every page and panel.
    const PageNavigator &pages = m_shell.pages();
    const PageNavigator::CloseButtons &close = pages.closeButtons();
    m_leftColumn =
        std::make_unique<LeftColumn>(client, platform.clock, platform.timers, m_shell.dayLabel(),
                                     m_shell.broadcastStop(), m_shell.ceremonies());
    auto *banner = new QLabel(client);
    banner->setObjectName(pages.titleBannerLabel().name());
    banner->setGeometry(206, 29, 406, 55);
    QFont bannerFont(QStringLiteral("Arial"));
    bannerFont.setPixelSize(19);
    bannerFont.setBold(true);
    banner->setFont(bannerFont);
    banner->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    banner->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    banner->setWordWrap(true);

    // The pages and panels. Each is a shell that its own part fills.
    auto *bellSound =
        new CaptionPanel(pages.bellSoundsPage().name(), QStringLiteral("MÜZİK SEÇME"),
                         QStringLiteral("bellSoundsStripLabel"),
                         close.bellSoundsStripCloseButton.name(), QSize(614, 370), client);
    bellSound->move(13, 128);
    new BellSoundsPage(m_shell.bellSounds(), close.bellSoundsCloseButton, bellSound);
    auto *schedule = new StripPage(pages.timetablePage().name(), QStringLiteral("DERS SAATLERİ"),
                                   close.timetableStripCloseButton.name(), QSize(614, 370), client);
    schedule->move(13, 128);
    IMessages &messages = m_shell.platform().messages;
    auto *breakSwitches = new BreakMusicSwitches(m_shell.breakSchedule(), messages);
    (new TimetablePage(m_shell.timetable(), breakSwitches, close.timetableBackButton, schedule))
        ->lower(); // under the strip, which keeps its close button
    auto *notice =
        new NoticePanel(pages.broadcastNoticePanel().name(), m_shell.broadcastStop(), client);
    auto *ceremony = new CeremonyPanel(pages.ceremonyPanel().name(), m_shell.ceremonies(),
                                       m_shell.controls(), client);
    auto *breakBox = new BreakMusicBox(m_shell.breakMusic(), m_shell.breakSchedule(), messages);
    auto *bellTest = new BellTestPanel(m_shell.bellTest(), breakBox, client);
    bellTest->setObjectName(pages.bellTestPanel().name());
    bellTest->move(200, 126);
    auto *titleEditor = new StripPage(pages.titlePage().name(), QStringLiteral("BAŞLIK"),
                                      close.titleStripCloseButton.name(), QSize(428, 84), client);
    titleEditor->move(197, 13);
    (new TitlePage(m_shell.titleEditor(), Pictures::icon(QStringLiteral("save")), titleEditor))
        ->lower();
    auto *breakMusic =
        new CaptionPanel(pages.breakMusicPage().name(), QStringLiteral("TENEFFÜS MÜZİK SEÇİMİ"),
                         QStringLiteral("breakMusicStripLabel"),
                         close.breakMusicStripCloseButton.name(), QSize(614, 370), client);
    breakMusic->move(13, 128);
    new BreakMusicPage(m_shell.breakMusic(), messages, breakMusic);

    // Stacking, bottom to top. The break-music page lies on top of all, so
    // "Sayfaya Git" shows it in front without raising it.
    const QList<QWidget *> stacking{bellSound,
                                    schedule,
                                    notice,
                                    ceremony,
                                    bellTest,
                                    titleEditor,
                                    m_leftColumn->broadcastStop(),
                                    m_leftColumn->volume(),
                                    m_leftColumn->clock(),
                                    breakMusic};
    for (QWidget *w : stacking)
        w->raise();

    // Right clicks: the window's pop-up menu anywhere outside the editing
    // pages and text fields; the edit menu on the editing pages.
    connect(m_background, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        m_menus->popupMenu()->popup(m_background->mapToGlobal(at));
    });
    const QList<QWidget *> editingPages{bellSound, schedule, titleEditor, breakMusic};
    for (QWidget *page : editingPages)
        connect(page, &QWidget::customContextMenuRequested, this,
                [this, page](const QPoint &at) { m_editMenu->popup(page->mapToGlobal(at)); });
}

void MainWindow::placeOnScreen()
{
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
    m_trayWait = m_shell.platform().timers.createTimer(TimerKind::Interval, TrayPollMs);
    connect(m_trayWait.get(), &ITimer::timeout, this, [this] {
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
    if (canHideToTray())
        hide();
    else
        showMinimized();
}
