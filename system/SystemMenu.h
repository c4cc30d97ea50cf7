#pragma once

#include "core/ControlModel.h"
#include "system/Autostart.h"
#include "system/Shortcuts.h"

class IDesktopFolders;
class IMessages;
class StartupLoad;
class Store;

// The system entries of the "Ayarlar" menu: autostart at log-on, launchers
// on the desktop and in the start menu, and the about message.
class SystemMenu
{
public:
    struct Entries
    {
        Control autostartMenuAction;
        Control shortcutsMenuAction;
        Control aboutMenuAction;
    };

    // executable: the running program's absolute path.
    SystemMenu(ControlModel &controls, Store &store, IMessages &messages,
               const IDesktopFolders &folders, const QString &executable, Entries entries);

    // Start-up load: the autostart check mark from the flag acilis.
    void registerStartupSteps(StartupLoad &load);

    void toggleAutostart();
    void addShortcuts();
    void showAbout();

private:
    ControlModel &m_controls;
    Store &m_store;
    IMessages &m_messages;
    Entries m_entries;
    Autostart m_autostart;
    Shortcuts m_shortcuts;
};
