#include "system/QtFileWatch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>

namespace {

// What a watched file is like: a change to any of it is a change of the file.
struct Stamp
{
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    QDateTime statusChanged; // permissions, owner, a rename or a new file in its place
    QFile::Permissions permissions;

    bool operator==(const Stamp &) const = default;
};

Stamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified(), info.metadataChangeTime(), info.permissions()};
}

// The file's folder, or the nearest one above it that is there: a folder on a
// stick that was taken out comes back under its mount point.
QString nearestFolder(const QString &path)
{
    QString folder = QFileInfo(path).absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).absolutePath();
        if (above == folder)
            return {};
        folder = above;
    }
    return folder;
}

} // namespace

// Lives on the watch's thread: everything that touches the disk is done here.
class QtFileWatch::Watcher : public QObject
{
public:
    explicit Watcher(QtFileWatch *owner) : m_owner(owner) {}

    void watch(const QStringList &paths)
    {
        if (!m_watcher) {
            // Made here, so that its notifier belongs to this thread.
            m_watcher = new QFileSystemWatcher(this);
            connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &Watcher::look);
            connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &Watcher::look);
        }
        // A file watched already keeps its stamp: a change since is still seen.
        QHash<QString, Stamp> stamps;
        for (const QString &path : paths) {
            if (path.isEmpty() || stamps.contains(path))
                continue;
            stamps.insert(path, m_stamps.contains(path) ? m_stamps.value(path) : stampOf(path));
        }
        m_stamps = stamps;
        rearm();
        QtFileWatch *owner = m_owner;
        QMetaObject::invokeMethod(
            owner, [owner] { emit owner->watching(); }, Qt::QueuedConnection);
    }

private:
    void look()
    {
        bool changed = false;
        for (auto it = m_stamps.begin(); it != m_stamps.end(); ++it) {
            const Stamp now = stampOf(it.key());
            if (now != it.value()) {
                it.value() = now;
                changed = true;
            }
        }
        // A file that went is no longer watched by the kernel; one that came
        // back is watched anew.
        rearm();
        if (changed) {
            QtFileWatch *owner = m_owner;
            QMetaObject::invokeMethod(
                owner, [owner] { owner->m_settle.start(); }, Qt::QueuedConnection);
        }
    }

    void rearm()
    {
        QSet<QString> wanted;
        for (auto it = m_stamps.cbegin(); it != m_stamps.cend(); ++it) {
            if (it.value().exists)
                wanted << it.key();
            if (const QString folder = nearestFolder(it.key()); !folder.isEmpty())
                wanted << folder;
        }
        const QStringList files = m_watcher->files();
        const QStringList folders = m_watcher->directories();
        QSet<QString> watched(files.cbegin(), files.cend());
        watched.unite(QSet<QString>(folders.cbegin(), folders.cend()));
        if (const QSet<QString> gone = watched - wanted; !gone.isEmpty())
            m_watcher->removePaths(gone.values());
        if (const QSet<QString> added = wanted - watched; !added.isEmpty())
            m_watcher->addPaths(added.values());
    }

    QtFileWatch *m_owner;
    QFileSystemWatcher *m_watcher = nullptr;
    QHash<QString, Stamp> m_stamps;
};

QtFileWatch::QtFileWatch(QObject *parent) : IFileWatch(parent), m_watcher(new Watcher(this))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &IFileWatch::changed);
    m_thread.setObjectName(QStringLiteral("file watch"));
    m_watcher->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_watcher, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
}

QtFileWatch::~QtFileWatch()
{
    m_thread.quit();
    m_thread.wait();
}

void QtFileWatch::watch(const QStringList &paths)
{
    Watcher *watcher = m_watcher;
    QMetaObject::invokeMethod(
        watcher, [watcher, paths] { watcher->watch(paths); }, Qt::QueuedConnection);
}
