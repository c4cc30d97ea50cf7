#pragma once

#include "core/IClock.h"
#include "core/IWallAlarm.h"

#include <QList>
#include <QTimeZone>

#include <optional>

class FakeTimer;
class FakeWallAlarm;

// Simulated time for tests: a wall clock and the timers that run on it.
// advance() moves time forward and fires every timer that falls due, in
// time order, each at its own instant; setNow() jumps the wall clock (set
// forward or back) without firing anything; stall() holds the program up:
// time passes, and afterwards each timer that fell due meanwhile fires once,
// late, as the real ones do.
//
// Its wall-clock alarms fire when the wall clock reaches their moment; a
// jump of the clock (setNow) or a new time zone (setZone) makes each of them
// report clockChanged at that moment, as soon as time moves on (advance or
// stall).
class FakeClock : public IClock, public ITimerFactory
{
public:
    explicit FakeClock(const QDateTime &start);
    ~FakeClock() override;

    QDateTime now() const override;
    qint64 monotonicMs() const override { return m_mono; }
    std::unique_ptr<ITimer> createTimer(TimerKind kind, int intervalMs = 1000) override;
    std::unique_ptr<IWallAlarm> createWallAlarm();

    void advance(qint64 ms);
    void stall(qint64 ms);
    // Advances to the given wall-clock time (which must not be earlier).
    void advanceTo(const QDateTime &when);
    void setNow(const QDateTime &when);
    // The machine's time zone changes: the same moment, shown in another zone.
    // Its alarms hear of it as of a clock set, as the real one does.
    void setZone(const QTimeZone &zone);

    // Internal, for FakeTimer.
    qint64 monotonic() const { return m_mono; }
    void timerStarted(FakeTimer *timer);
    void timerGone(FakeTimer *timer);
    qint64 nextWallSecond() const;
    void alarmGone(FakeWallAlarm *alarm);

    // One thing that falls due on the monotonic count.
    struct Due
    {
        qint64 at;
        FakeTimer *timer = nullptr;
        FakeWallAlarm *alarm = nullptr;
    };

private:
    qint64 m_mono = 0;
    qint64 m_monoAtBase = 0;
    QDateTime m_wallBase;
    // The earliest timer or alarm due at or before `until`, if any.
    std::optional<Due> nextDue(qint64 until) const;
    void fire(const Due &due);

    QList<FakeTimer *> m_timers;
    QList<FakeWallAlarm *> m_alarms;
};
