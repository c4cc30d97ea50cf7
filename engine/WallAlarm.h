#pragma once

#include "core/IWallAlarm.h"

#include <QByteArray>
#include <QFileSystemWatcher>

class QSocketNotifier;

// The wall-clock alarm on Linux: a timerfd on CLOCK_REALTIME set to an
// absolute time and cancelled by the kernel when the clock is set (or, on
// resume, moved), watched on the event loop.
//
// The kernel knows nothing of time zones, so the zone files (localtime and
// timezone in /etc) are watched too, by their folder, since a new zone
// replaces them rather than writing into them. A change of what they hold is
// a clock change: the local time of every moment planned may have moved.
class WallAlarm : public IWallAlarm
{
    Q_OBJECT
public:
    explicit WallAlarm(QObject *parent = nullptr);
    // With the zone files in another folder.
    WallAlarm(const QString &zoneFolder, QObject *parent);
    ~WallAlarm() override;

    // Whether the kernel gave us the timer; without it nothing ever fires.
    bool isValid() const { return m_fd >= 0; }

    void setAt(const QDateTime &when) override;
    void cancel() override;
    bool isSet() const override { return m_aim.isValid(); }
    QDateTime aim() const override { return m_aim; }

private:
    void readTimer();
    // What the zone files say now; empty while the zone file is missing,
    // as it is for a moment while it is replaced.
    QByteArray readZone() const;
    void watchZoneFiles();
    void zoneFilesTouched();

    QString m_zoneFolder;
    QFileSystemWatcher m_zoneWatch;
    QByteArray m_zone;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QDateTime m_aim;
};
