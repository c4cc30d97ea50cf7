#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class EditMenu;
class ITimer;
class ITrayIcon;
class LeftColumn;
class MainBackground;
class PageNavigator;
class QMenu;
class Shell;
class TrayController;
class WindowMenus;

// The program's one window: the title banner over the header band, the left
// column, the bell-test panel with the overlays on the right, and the pages
// laid over them; the menus and the tray icon. The window lays things out,
// switches between its pages and hands what the user does to the shell's
// parts; what they do lives there.
//
// Its close button hides it to the tray and the program runs on; where the
// desktop has no notification area it minimises instead, so that the window
// can always be brought back. Only "Çıkış" ends the program.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The client area at the window's design size, below the menu bar.
    static constexpr QSize DesignClientSize{633, 513};

    explicit MainWindow(Shell &shell, QWidget *parent = nullptr);
    // tray: the notification-area icon; it must outlive the window.
    MainWindow(Shell &shell, ITrayIcon &tray, QWidget *parent = nullptr);
    ~MainWindow() override;

    Shell &shell() { return m_shell; }
    PageNavigator &pages() const { return *m_pages; }
    WindowMenus &menus() const { return *m_menus; }
    TrayController *tray() const { return m_tray; }
    QMenu *popupMenu() const;
    EditMenu *editMenu() const { return m_editMenu; }

    // Shows the window as the program starts, unless the start-hidden
    // setting is on and the notification area can take the program. At
    // login the panel may come up after us, so with the setting on the
    // window waits TrayWaitMs for a notification area before it shows.
    void showAtStart();
    static constexpr int TrayWaitMs = 10000;
    static constexpr int TrayPollMs = 500;
    // "Çıkış" under "Bilgi Girişi": closes the window, which ends the program.
    void quitProgram();
    // A second copy asked us to come forward. A hidden or minimised window
    // is left as it is.
    void bringToFront();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    MainWindow(Shell &shell, ITrayIcon *tray, QWidget *parent);
    void buildRegions();
    void connectMenus();
    // Runs a user's command under the general error handler.
    std::function<void()> guarded(std::function<void()> command);
    void placeOnScreen();
    bool canHideToTray() const;

    Shell &m_shell;
    ITrayIcon *m_trayIcon = nullptr;
    MainBackground *m_background = nullptr;
    std::unique_ptr<WindowMenus> m_menus;
    std::unique_ptr<LeftColumn> m_leftColumn;
    PageNavigator *m_pages = nullptr;
    EditMenu *m_editMenu = nullptr;
    TrayController *m_tray = nullptr;
    std::unique_ptr<ITimer> m_trayWait;
    int m_trayWaitedMs = 0;
    bool m_quitting = false;
};
