#pragma once

#include <QString>

#include <functional>

class IDesktopFolders;

// "Sistem Açılışında Program Çalışsın": the acilis flag and the autostart
// entry that starts the program at log-on, kept in step. The entry is the
// machine-wide one, read at every account's log-on; when that cannot be
// written (it needs root), the user may choose one for this account instead.
class Autostart
{
public:
    struct Hooks
    {
        std::function<QString()> readFlag;              // the stored acilis text
        std::function<void(const QString &)> storeFlag; // stores it at once; may throw
        std::function<void(const QString &)> notice;    // a plain notice box
        std::function<void(const QString &)> error;     // an error box
        std::function<bool(const QString &)> question;  // a Yes/No box; true for Yes
    };

    // executable: the running program's absolute path, written into the entry.
    Autostart(const IDesktopFolders &folders, const QString &executable, Hooks hooks);

    // Turns the setting over: off when the flag reads "True" and an entry of
    // ours exists (isOn), on otherwise. Stores the flag, then adds or removes
    // the entries "Velorin" and confirms. Returns isOn afterwards, for the
    // menu's check mark. When the machine-wide entry cannot be written the
    // user is asked whether to start at this account's log-on instead; an
    // entry that is not written in the end turns the flag back off and is
    // reported (unless the user said no), without a confirmation. An entry
    // that cannot be removed turns the flag back on and is reported. A
    // failure to store the flag propagates, with nothing else done.
    bool toggleAutostart();

    // The check mark: the flag reads "True" and either entry is there.
    bool isOn(const QString &flag) const;
    bool entryExists() const;

    // Writes <autostart folder>/<name>.desktop starting the executable with no
    // arguments. Returns an error text for the user, empty on success.
    QString addStartupEntry(const QString &name);
    // The same in this account's autostart folder, made if missing.
    QString addUserStartupEntry(const QString &name);
    // Deletes both entries of that name where they are; returns the path of
    // one that is still there, empty when none is.
    QString removeStartupEntry(const QString &name);

    // Where those entries lie; empty when there is no such folder.
    QString entryPath(const QString &name) const;
    QString userEntryPath(const QString &name) const;

private:
    bool turnOn();
    bool turnOff();
    bool fail(const QString &text);

    const IDesktopFolders &m_folders;
    QString m_executable;
    Hooks m_hooks;
};
