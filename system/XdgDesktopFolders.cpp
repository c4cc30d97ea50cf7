/*
 * Answers the desktop-folder queries from the XDG environment and QStandardPaths, and returns an
 * empty string for a folder the desktop does not have.
 */
#include "system/XdgDesktopFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString XdgDesktopFolders::autostartFolder() const
{
    // Desktop-specific folders (/etc/xdg/xdg-gnome, ...) come first in the
    // list and are read by one desktop only; the last entry is the general one
    // every desktop reads.
    const QStringList dirs =
        qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Example: XDG_CONFIG_DIRS=/etc/xdg/xdg-gnome:/etc/xdg gives /etc/xdg/autostart; an unset
    // variable, an empty one or one with only colons gives the /etc/xdg default.
    const QString base = dirs.isEmpty() ? QStringLiteral("/etc/xdg") : dirs.last();
    return QDir::cleanPath(base + QStringLiteral("/autostart"));
}

QString XdgDesktopFolders::userAutostartFolder() const
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Without a config location the empty answer is kept, rather than the root-level path
    // "/autostart".
    if (config.isEmpty())
        return QString();
    return QDir::cleanPath(config + QStringLiteral("/autostart"));
}

QString XdgDesktopFolders::desktopFolder() const
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        return QString();
    if (QDir(desktop) == QDir::home())
        return QString();
    return desktop;
}

QString XdgDesktopFolders::quickLaunchFolder() const
{
    return QString();
}

QString XdgDesktopFolders::programsFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}
