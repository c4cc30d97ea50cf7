/*
 * Watches one file and its folder with QFileSystemWatcher and turns each burst of notices into one
 * changed() signal. Every notice restarts a single-shot timer, so notices at 0, 100 and 250 ms
 * give one changed() at 550 ms.
 */
#include "store/QtFileWatch.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

quint64 inodeOf(const QString &file)
{
    struct stat st;
    // A missing file gives 0, which rewatchFile treats as no file to watch.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return 0;
    return st.st_ino;
}

} // namespace

QtFileWatch::QtFileWatch(QObject *parent) : IFileWatch(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &IFileWatch::changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &QtFileWatch::heard);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &QtFileWatch::heard);
}

void QtFileWatch::watch(const QString &file)
{
    m_file = file;
    m_watcher.addPath(QFileInfo(file).absolutePath());
    rewatchFile();
}

void QtFileWatch::heard()
{
    rewatchFile();
    m_settle.start();
}

void QtFileWatch::rewatchFile()
{
    const quint64 inode = inodeOf(m_file);
    if (inode == m_inode && m_watcher.files().contains(m_file))
        return;
    if (m_watcher.files().contains(m_file))
        m_watcher.removePath(m_file);
    m_inode = inode;
    if (inode != 0)
        m_watcher.addPath(m_file);
}
