#pragma once

#include <QObject>

#include <functional>

class ITrayIcon;
class QMenu;
class QWidget;

// The program's icon in the notification area for the whole run, with its
// menu trayPopupMenu: "Programı Göster" and a double click on the icon (a
// single click where the tray reports no double clicks) bring the window
// back, "Çıkış" ends the program.
class TrayController : public QObject
{
    Q_OBJECT
public:
    // exit: ends the program, as the main menu's "Çıkış" does.
    TrayController(QWidget &window, ITrayIcon &icon, std::function<void()> exit);
    ~TrayController() override;

    ITrayIcon &icon() const { return m_icon; }
    QMenu *menu() const { return m_menu; }

    // Shows the window, restored if minimised, and brings it to the front.
    // Only makes it visible: nothing is loaded or reset.
    void showFromTray();
    void quitProgram();

private:
    QWidget &m_window;
    ITrayIcon &m_icon;
    std::function<void()> m_exit;
    QMenu *m_menu;
};
