/*
 * Gives IClock the system's local wall clock and a steady count, and makes Qt event-loop timers
 * that read time from the given clock.
 */
#pragma once

#include "core/IClock.h"

class SystemClock : public IClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override;
};

// Real timers on the Qt event loop.
class QtTimerFactory : public ITimerFactory
{
public:
    explicit QtTimerFactory(const IClock &clock) : m_clock(clock) {}
    std::unique_ptr<ITimer> createTimer(TimerKind kind, int intervalMs = 1000) override;

private:
    const IClock &m_clock;
};
