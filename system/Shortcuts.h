#pragma once

#include <QString>

#include <functional>

class IDesktopFolders;

// "Masaüstüne ve Başlata Kısayol Ekle": launchers that start the program by
// hand, on the desktop and in the start menu.
class Shortcuts
{
public:
    using Notify = std::function<void(const QString &)>;

    // executable: the running program's absolute path. Its icon, velorin.svg,
    // lies beside it, or is the installed theme icon.
    Shortcuts(const IDesktopFolders &folders, const QString &executable, Notify notice,
              Notify error);

    // A launcher on the desktop, in the quick-launch place and in the programs
    // folder; a failed write is reported. Confirms only when the start-menu
    // launcher was written and nothing failed.
    void addShortcuts();

    // Writes the executable's launcher into folder, made if missing, and
    // returns its path. Empty when folder is empty (no such place) or when the
    // write failed; a failure is reported.
    QString createShortcut(const QString &folder);

    // The start menu's programs folder, or empty.
    QString programsFolder() const;

    // "velorin" gives "velorin.desktop".
    QString launcherFileName() const;
    // The launchers' Icon value.
    QString iconPath() const;

private:
    const IDesktopFolders &m_folders;
    QString m_executable;
    Notify m_notice;
    Notify m_error;
};
