#pragma once

#include "core/IWallAlarm.h"

class QSocketNotifier;

// The wall-clock alarm on Linux: a timerfd on CLOCK_REALTIME set to an
// absolute time and cancelled by the kernel when the clock is set (or, on
// resume, moved), watched on the event loop.
class WallAlarm : public IWallAlarm
{
    Q_OBJECT
public:
    explicit WallAlarm(QObject *parent = nullptr);
    ~WallAlarm() override;

    // Whether the kernel gave us the timer; without it nothing ever fires.
    bool isValid() const { return m_fd >= 0; }

    void setAt(const QDateTime &when) override;
    void cancel() override;
    bool isSet() const override { return m_aim.isValid(); }
    QDateTime aim() const override { return m_aim; }

private:
    void readTimer();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QDateTime m_aim;
};
