#pragma once

#include "FakeClock.h"
#include "FakeDesktopFolders.h"
#include "FakeFileDialogs.h"
#include "FakeMediaPlayer.h"
#include "FakeMessages.h"
#include "FakeMixer.h"
#include "TempFolder.h"

#include "program/Shell.h"

#include <QFile>
#include <QTest>

#include <memory>

// A program folder with the shipped database and a shell on fake outside
// things, started the way the program starts: created, then loaded.
struct ProgramFixture
{
    TempFolder folder;
    FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7))}; // a Tuesday
    FakeMessages messages;
    FakeFileDialogs fileDialogs;
    FakeMediaPlayer bellPlayer{clock};
    FakeMediaPlayer musicPlayer{clock};
    FakeMixer mixer;
    // The desktop's folders for the "Ayarlar" entries; none unless a test sets them.
    std::unique_ptr<FakeDesktopFolders> desktopFolders;
    std::unique_ptr<Shell> shell;

    ProgramFixture()
    {
        if (!folder.installDatabase())
            qFatal("cannot install the database");
        // The break-music playlist file the build puts beside the program.
        QFile playlist(folder.file(QStringLiteral("muzikler/teneffus.txt")));
        if (!playlist.open(QIODevice::WriteOnly))
            qFatal("cannot write the playlist file");
    }

    // A shell as the window finds it: created, store not yet opened.
    Shell &create()
    {
        const Platform platform{folder.path(),
                                clock,
                                clock,
                                messages,
                                fileDialogs,
                                bellPlayer,
                                musicPlayer,
                                mixer,
                                desktopFolders.get(),
                                folder.file(QStringLiteral("velorin"))};
        shell.reset(); // one open store at a time
        shell = std::make_unique<Shell>(platform);
        return *shell;
    }
    // The whole start: created, store opened, start-up load run.
    Shell &start()
    {
        create();
        shell->prepareStartup();
        shell->runStartupLoad();
        return *shell;
    }
    bool setting(const QString &column, const QString &text)
    {
        return folder.sql(QStringLiteral("UPDATE calmasuresi SET %1 = '%2';").arg(column, text));
    }
};
