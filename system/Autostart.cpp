/*
 * Keeps the stored flag and the launcher entries in agreement. toggleAutostart reads the flag and
 * chooses turnOn or turnOff, and each stores the flag before touching the entries. Entries are
 * written and removed through the DesktopEntry functions, and the user is told the result through
 * the hooks. A failed or refused write sets the flag back to off. A failed removal sets it back to
 * on. An empty folder from IDesktopFolders means that entry is skipped.
 */
#include "system/Autostart.h"

#include "system/DesktopEntry.h"
#include "system/IDesktopFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString On = QStringLiteral("True");
const QString Off = QStringLiteral("False");
const QString EntryName = QStringLiteral("Velorin");

QString failureHead()
{
    return QStringLiteral("Velorin'in bilgisayar açılışında çalışması ayarlanamadı: ");
}

// An empty folder yields an empty path, which every caller treats as no entry.
QString entryIn(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(name + QStringLiteral(".desktop"));
}

} // namespace

Autostart::Autostart(const IDesktopFolders &folders, const QString &executable, Hooks hooks)
    : m_folders(folders), m_executable(executable), m_hooks(std::move(hooks))
{
}

QString Autostart::entryPath(const QString &name) const
{
    return entryIn(m_folders.autostartFolder(), name);
}

QString Autostart::userEntryPath(const QString &name) const
{
    return entryIn(m_folders.userAutostartFolder(), name);
}

bool Autostart::entryExists() const
{
    for (const QString &path : {entryPath(EntryName), userEntryPath(EntryName)})
        if (!path.isEmpty() && QFileInfo::exists(path))
            return true;
    return false;
}

bool Autostart::isOn(const QString &flag) const
{
    // Both must hold: a "True" flag with no entry on disk reads as off, so the next toggle turns
    // it on.
    return flag == On && entryExists();
}

bool Autostart::toggleAutostart()
{
    // The result is the state afterwards, used for the check mark.
    return isOn(m_hooks.readFlag()) ? turnOff() : turnOn();
}

bool Autostart::turnOn()
{
    // Stored first, so a throwing storeFlag leaves no entry written.
    m_hooks.storeFlag(On);
    const QString failure = addStartupEntry(EntryName);
    if (failure.isEmpty()) {
        m_hooks.notice(QStringLiteral("Velorin bilgisayar açılışında çalışacak. "));
        return true;
    }
    const QString userPath = userEntryPath(EntryName);
    // With no account folder there is no fallback to offer, and the machine-wide failure is
    // reported.
    if (userPath.isEmpty())
        return fail(failure);
    const bool forThisAccount = m_hooks.question(
        failure + QStringLiteral("\n\nVelorin bunun yerine yalnızca bu hesapla oturum açıldığında "
                                 "çalışsın mı?\n(%1)")
                      .arg(QDir::toNativeSeparators(userPath)));
    if (!forThisAccount) {
        // The user has read why; the flag never claims an entry that is not there.
        m_hooks.storeFlag(Off);
        return false;
    }
    if (const QString userFailure = addUserStartupEntry(EntryName); !userFailure.isEmpty())
        return fail(userFailure);
    m_hooks.notice(QStringLiteral("Velorin bu hesapla oturum açıldığında çalışacak. "));
    return true;
}

bool Autostart::turnOff()
{
    m_hooks.storeFlag(Off);
    // removeStartupEntry tries both entries and returns the first path it could not delete.
    if (const QString left = removeStartupEntry(EntryName); !left.isEmpty()) {
        // It still starts at log-on, so the setting stays on.
        m_hooks.storeFlag(On);
        m_hooks.error(QStringLiteral("Velorin'in bilgisayar açılışında çalışması kapatılamadı: "
                                     "%1 silinemedi. Bu ayar için yönetici (root) yetkisi "
                                     "gerekir.")
                          .arg(QDir::toNativeSeparators(left)));
        // True because an entry remains and the setting is still on.
        return true;
    }
    m_hooks.notice(QStringLiteral("Velorin bilgisayar açılışında çalışmayacak. "));
    return false;
}

bool Autostart::fail(const QString &text)
{
    // The flag never claims an entry that is not there.
    m_hooks.storeFlag(Off);
    m_hooks.error(text);
    return false;
}

QString Autostart::addStartupEntry(const QString &name)
{
    const QString folder = m_folders.autostartFolder();
    // Every desktop system has this folder; it is not made here.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return failureHead() +
               QStringLiteral("%1 klasörü bulunamadı.").arg(QDir::toNativeSeparators(folder));

    const QString path = entryPath(name);
    // No failure pointer is passed, so the message names the path but not the system's reason.
    if (writeDesktopEntry(path, programLauncher(m_executable)))
        return QString();
    return failureHead() +
           QStringLiteral("%1 yazılamadı. Bu ayar için yönetici (root) yetkisi gerekir.")
               .arg(QDir::toNativeSeparators(path));
}

QString Autostart::addUserStartupEntry(const QString &name)
{
    // A fresh account has no autostart folder yet.
    QDir().mkpath(m_folders.userAutostartFolder());
    const QString path = userEntryPath(name);
    if (writeDesktopEntry(path, programLauncher(m_executable)))
        return QString();
    return failureHead() + QStringLiteral("%1 yazılamadı.").arg(QDir::toNativeSeparators(path));
}

QString Autostart::removeStartupEntry(const QString &name)
{
    QString left;
    for (const QString &path : {entryPath(name), userEntryPath(name)}) {
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        // Every entry is tried even after one fails; only the first path left behind is kept.
        if (!QFile::remove(path) && left.isEmpty())
            left = path;
    }
    return left;
}
