#pragma once

#include "system/IDesktopFolders.h"

#include <QDir>

// Desktop folders inside a test's temporary folder: autostart/ and Desktop/
// exist, config/autostart/ and applications/ do not yet, and there is no
// quick-launch place. A
// test may point any of them elsewhere or empty them.
class FakeDesktopFolders : public IDesktopFolders
{
public:
    explicit FakeDesktopFolders(const QString &base)
        : autostart(base + QStringLiteral("/autostart")),
          userAutostart(base + QStringLiteral("/config/autostart")),
          desktop(base + QStringLiteral("/Desktop")),
          programs(base + QStringLiteral("/applications"))
    {
        QDir().mkpath(autostart);
        QDir().mkpath(desktop);
    }

    QString autostartFolder() const override { return autostart; }
    QString userAutostartFolder() const override { return userAutostart; }
    QString desktopFolder() const override { return desktop; }
    QString quickLaunchFolder() const override { return quickLaunch; }
    QString programsFolder() const override { return programs; }

    QString autostart;
    QString userAutostart;
    QString desktop;
    QString quickLaunch;
    QString programs;
};
