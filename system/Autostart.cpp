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

} // namespace

Autostart::Autostart(const IDesktopFolders &folders, const QString &executable, Hooks hooks)
    : m_folders(folders), m_executable(executable), m_hooks(std::move(hooks))
{
}

QString Autostart::entryPath(const QString &name) const
{
    const QString folder = m_folders.autostartFolder();
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(name + QStringLiteral(".desktop"));
}

bool Autostart::toggleAutostart()
{
    if (m_hooks.readFlag() != On) {
        m_hooks.storeFlag(On);
        const QString failure = addStartupEntry(EntryName);
        if (!failure.isEmpty()) {
            // The flag never claims an entry that is not there.
            m_hooks.storeFlag(Off);
            m_hooks.error(failure);
            return false;
        }
        m_hooks.notice(QStringLiteral("Velorin bilgisayar açılışında çalışacak. "));
        return true;
    }
    m_hooks.storeFlag(Off);
    removeStartupEntry(EntryName);
    m_hooks.notice(QStringLiteral("Velorin bilgisayar açılışında çalışmayacak. "));
    return false;
}

QString Autostart::addStartupEntry(const QString &name)
{
    const QString folder = m_folders.autostartFolder();
    const QString head =
        QStringLiteral("Velorin'in bilgisayar açılışında çalışması ayarlanamadı: ");
    // Every desktop system has this folder; it is not made here.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return head +
               QStringLiteral("%1 klasörü bulunamadı.").arg(QDir::toNativeSeparators(folder));

    DesktopEntry entry;
    entry.name = name;
    entry.program = m_executable;
    // Shipped sounds are named relative to the program's folder.
    entry.workingDirectory = QFileInfo(m_executable).absolutePath();
    const QString path = entryPath(name);
    if (writeDesktopEntry(path, entry))
        return QString();
    return head + QStringLiteral("%1 yazılamadı. Bu ayar için yönetici (root) yetkisi gerekir.")
                      .arg(QDir::toNativeSeparators(path));
}

void Autostart::removeStartupEntry(const QString &name)
{
    if (const QString path = entryPath(name); !path.isEmpty())
        QFile::remove(path);
}
