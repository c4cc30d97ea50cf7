/*
 * Puts the program's icon in the tray with a two-entry menu. The show entry and double clicks on
 * the icon go to showFromTray, and the exit entry goes to the exit function passed in.
 */
#include "app/TrayController.h"

#include "app/ITrayIcon.h"
#include "app/Pictures.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

TrayController::TrayController(QWidget &window, ITrayIcon &icon, std::function<void()> exit)
    : QObject(&window), m_window(window), m_icon(icon), m_exit(std::move(exit)),
      m_menu(new QMenu(&window))
{
    m_menu->setObjectName(QStringLiteral("trayPopupMenu"));
    QAction *show = m_menu->addAction(Pictures::icon(QStringLiteral("menu-show")),
                                      QStringLiteral("Programı Göster"));
    show->setObjectName(QStringLiteral("trayShowAction"));
    connect(show, &QAction::triggered, this, &TrayController::showFromTray);
    QAction *quit =
        m_menu->addAction(Pictures::icon(QStringLiteral("menu-exit")), QStringLiteral("Çıkış"));
    quit->setObjectName(QStringLiteral("trayExitAction"));
    connect(quit, &QAction::triggered, this, &TrayController::quitProgram);

    m_icon.setObjectName(QStringLiteral("m_trayIcon"));
    connect(&m_icon, &ITrayIcon::doubleClicked, this, &TrayController::showFromTray);
    connect(&m_icon, &ITrayIcon::clicked, this, [this] {
        // Where the tray never reports a double click, a click is all the
        // user can give.
        if (!m_icon.reportsDoubleClicks())
            showFromTray();
    });
    m_icon.setIcon(Pictures::programIcon());
    m_icon.setToolTip(QStringLiteral("Velorin"));
    m_icon.setContextMenu(m_menu);
    m_icon.show();
}

TrayController::~TrayController()
{
    m_icon.hide();
}

void TrayController::showFromTray()
{
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

void TrayController::quitProgram()
{
    // An empty exit function makes the exit entry do nothing.
    if (m_exit)
        m_exit();
}
