#pragma once

#include <QString>

#include <functional>

class IDesktopFolders;

// "Sistem Açılışında Program Çalışsın": the acilis flag and the machine-wide
// autostart entry that starts the program at every log-on, kept in step.
class Autostart
{
public:
    struct Hooks
    {
        std::function<QString()> readFlag;              // the stored acilis text
        std::function<void(const QString &)> storeFlag; // stores it at once; may throw
        std::function<void(const QString &)> notice;    // a plain notice box
        std::function<void(const QString &)> error;     // an error box
    };

    // executable: the running program's absolute path, written into the entry.
    Autostart(const IDesktopFolders &folders, const QString &executable, Hooks hooks);

    // Turns the setting over: stores the flag, then adds or removes the entry
    // "Velorin" and confirms. Returns whether the flag reads "True" afterwards,
    // for the menu's check mark. An entry that cannot be written turns the
    // flag back off and is reported, without a confirmation. A failure to
    // store the flag propagates, with nothing else done.
    bool toggleAutostart();

    // Writes <autostart folder>/<name>.desktop starting the executable with no
    // arguments. Returns an error text for the user, empty on success.
    QString addStartupEntry(const QString &name);
    // Deletes that file if it is there; a failure is ignored.
    void removeStartupEntry(const QString &name);

    // Where that entry lies; empty when there is no autostart folder.
    QString entryPath(const QString &name) const;

private:
    const IDesktopFolders &m_folders;
    QString m_executable;
    Hooks m_hooks;
};
