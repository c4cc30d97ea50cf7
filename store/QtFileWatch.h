#pragma once

#include "store/IFileWatch.h"

#include <QFileSystemWatcher>
#include <QTimer>

// The file system's own notices (inotify), gathered: changed() comes once the
// file has been left alone for SettleMs, so that a copy in progress is not
// taken for a damaged file.
class QtFileWatch : public IFileWatch
{
    Q_OBJECT
public:
    static constexpr int SettleMs = 300;

    explicit QtFileWatch(QObject *parent = nullptr);
    void watch(const QString &file) override;

private:
    void heard();
    // A file renamed over the watched one is a new file: its watch is set
    // again on the name.
    void rewatchFile();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_file;
    quint64 m_inode = 0;
};
