/*
 * Writes launchers for the running program into the desktop, quick-launch and programs folders
 * that IDesktopFolders gives. addShortcuts calls createShortcut once per folder. Each call builds
 * the launcher entry from the executable, names the file after the executable's base name, and
 * marks the file executable. A failed write goes to the error callback, and the single
 * confirmation goes to the notice callback.
 */
#include "system/Shortcuts.h"

#include "system/DesktopEntry.h"
#include "system/IDesktopFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Shortcuts::Shortcuts(const IDesktopFolders &folders, const QString &executable, Notify notice,
                     Notify error)
    : m_folders(folders), m_executable(executable), m_notice(std::move(notice)),
      m_error(std::move(error))
{
}

QString Shortcuts::launcherFileName() const
{
    return QFileInfo(m_executable).completeBaseName() + QStringLiteral(".desktop");
}

QString Shortcuts::iconPath() const
{
    return programLauncher(m_executable).icon;
}

QString Shortcuts::programsFolder() const
{
    return m_folders.programsFolder();
}

void Shortcuts::addShortcuts()
{
    bool allWritten = true;
    for (const QString &folder : {m_folders.desktopFolder(), m_folders.quickLaunchFolder()}) {
        // An empty folder means there is no such place, so its empty result is not counted as a
        // failure.
        if (createShortcut(folder).isEmpty() && !folder.isEmpty())
            allWritten = false;
    }
    const QString programs = programsFolder();
    const QString startMenuLauncher = createShortcut(programs);
    // When the programs folder is empty, no confirmation is given, even if the desktop and
    // quick-launch launchers were written.
    if (!startMenuLauncher.isEmpty() && allWritten)
        m_notice(QStringLiteral("Masaüstüne ve Başlat Menüsüne kısayol eklendi "));
}

QString Shortcuts::createShortcut(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    const DesktopEntry entry = programLauncher(m_executable);
    const QString path = QDir(folder).filePath(launcherFileName());
    // A fresh account may not have its applications folder yet.
    QDir().mkpath(folder);
    if (!writeDesktopEntry(path, entry)) {
        m_error(QStringLiteral("Kısayol eklenemedi: %1 yazılamadı.")
                    .arg(QDir::toNativeSeparators(path)));
        return QString();
    }
    // Desktops run a launcher from the desktop only when it is executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup |
                                    QFile::ExeOther);
    return path;
}
