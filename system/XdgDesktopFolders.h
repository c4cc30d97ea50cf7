#pragma once

#include "system/IDesktopFolders.h"

// The folders of the freedesktop.org (XDG) specifications, as every Linux
// desktop reads them.
class XdgDesktopFolders : public IDesktopFolders
{
public:
    // The last entry of $XDG_CONFIG_DIRS (default /etc/xdg) + "/autostart".
    QString autostartFolder() const override;
    // $XDG_CONFIG_HOME/autostart, default ~/.config/autostart.
    QString userAutostartFolder() const override;
    // The XDG desktop folder (user-dirs.dirs), or empty when it does not exist
    // or is the home folder itself (the desktop switched off).
    QString desktopFolder() const override;
    // Always empty.
    QString quickLaunchFolder() const override;
    // $XDG_DATA_HOME/applications, default ~/.local/share/applications; it
    // need not exist yet.
    QString programsFolder() const override;
};
