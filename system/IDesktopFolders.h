#pragma once

#include <QString>

// The places of the desktop the program writes launchers into. Each is an
// absolute folder path, or empty when the desktop has no such place (the
// launcher for it is then skipped). Tests point them all at a temporary folder.
class IDesktopFolders
{
public:
    virtual ~IDesktopFolders() = default;
    // Machine-wide autostart folder, read at every user's log-on; writing it
    // needs root.
    virtual QString autostartFolder() const = 0;
    // This account's autostart folder, read at its own log-on only; it need
    // not exist yet.
    virtual QString userAutostartFolder() const = 0;
    // The user's desktop.
    virtual QString desktopFolder() const = 0;
    // A quick-launch bar's folder; Linux desktops have none.
    virtual QString quickLaunchFolder() const = 0;
    // The user's start-menu (applications menu) folder.
    virtual QString programsFolder() const = 0;
};
