#pragma once

#include "core/IFileWatch.h"

#include <QThread>
#include <QTimer>

// The file watch on the kernel's notifications (inotify on Linux), through
// QFileSystemWatcher on a thread of its own: the disk is looked at there,
// never on the window's thread. It watches each file and its folder (or, when
// the folder is gone too, the nearest folder above that is there), and says
// changed() only when a watched file itself is not as it was: its presence,
// size, times or permissions. Other files coming and going in those folders
// (a database journal, a log) say nothing. A file being written may say it
// more than once.
class QtFileWatch : public IFileWatch
{
    Q_OBJECT
public:
    explicit QtFileWatch(QObject *parent = nullptr);
    ~QtFileWatch() override;

    void watch(const QStringList &paths) override;

signals:
    // The files last given to watch() are watched now: a change from here on
    // is seen.
    void watching();

private:
    class Watcher;

    // changed() comes once the files have been left alone for a moment, so
    // that a file still being copied is not taken for a damaged one.
    static constexpr int SettleMs = 300;

    QTimer m_settle;
    QThread m_thread;
    Watcher *m_watcher; // lives on m_thread, deleted as it ends
};
