#pragma once

#include <QDateTime>
#include <QObject>

#include <memory>

// Local wall-clock time. The engine asks it afresh on every wake.
class IClock
{
public:
    virtual ~IClock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that only runs forward, whatever is done to the
    // wall clock or the time zone: for lengths of time, such as a bell's.
    virtual qint64 monotonicMs() const = 0;
};

// A timer. Handlers connect to timeout(); start() restarts the count from
// now, so a timer started at t first fires at t + interval.
class ITimer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    // Takes effect at the next start(). A wall-second timer keeps its second.
    virtual void setInterval(int intervalMs) = 0;

signals:
    void timeout();
};

enum class TimerKind
{
    // Fires every interval after start(), each deadline counted from the start
    // so the ticks never drift (a 5-second bell lasts 5 seconds). A deadline
    // missed while the thread was held up fires once, late, and the next one
    // is the first that still lies ahead: no burst of catch-up timeouts.
    Interval,
    // Fires once, interval after start(), and is then inactive.
    SingleShot,
    // Fires just after every whole second of the wall clock, re-aimed at each
    // tick, so a new minute is seen within milliseconds.
    WallSecond,
};

class ITimerFactory
{
public:
    virtual ~ITimerFactory() = default;
    virtual std::unique_ptr<ITimer> createTimer(TimerKind kind, int intervalMs = 1000) = 0;
};
