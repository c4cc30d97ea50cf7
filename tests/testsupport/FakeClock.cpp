/*
 * Simulates a monotonic millisecond count, a wall clock derived from it, and timers and wall
 * alarms that fall due on that count. FakeClock keeps raw pointers to every live FakeTimer and
 * FakeWallAlarm; each removes itself when destroyed, and the clock's destructor detaches the rest
 * so none calls back into a clock that is gone. advance() repeatedly asks nextDue() for the
 * earliest item up to the target, moves the count there and fires it. stall() moves the count
 * first and fires late items afterwards. setNow() rebases the wall clock on the current count and
 * re-aims the timers and alarms tied to the wall clock.
 */
#include "FakeClock.h"

#include <algorithm>

class FakeTimer : public ITimer
{
public:
    FakeTimer(FakeClock &clock, TimerKind kind, int interval)
        : m_clock(&clock), m_kind(kind), m_interval(interval)
    {
    }
    ~FakeTimer() override
    {
        if (m_clock)
            m_clock->timerGone(this);
    }
    void start() override
    {
        m_active = true;
        // A restart re-aims from the current count; stop() leaves m_due stale, which is harmless
        // because nextDue() and stall() skip inactive timers.
        aimFrom(m_clock->monotonic());
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void setInterval(int intervalMs) override { m_interval = intervalMs; }

    void aimFrom(qint64 mono)
    {
        // A WallSecond timer ignores its interval and falls due at the next whole wall second:
        // wall at 12:00:00.250 with count 5000 gives 5750.
        if (m_kind == TimerKind::WallSecond)
            m_due = m_clock->nextWallSecond();
        else
            m_due = mono + m_interval;
    }
    void fire()
    {
        if (m_kind == TimerKind::SingleShot)
            m_active = false;
        else if (m_kind == TimerKind::WallSecond)
            aimFrom(m_due);
        else // deadlines missed while the thread was held up are skipped
            m_due +=
                qMax(1, m_interval) * ((m_clock->monotonic() - m_due) / qMax(1, m_interval) + 1);
        // Emitted after re-aiming, so a slot that stops or restarts the timer has the last word.
        emit timeout();
    }
    void detach() { m_clock = nullptr; }

    FakeClock *m_clock;
    TimerKind m_kind;
    int m_interval;
    bool m_active = false;
    qint64 m_due = 0;
};

// A wall-clock alarm on the simulated clock. Its moment is turned into a
// count of the monotonic clock when it is set, and again after each jump.
class FakeWallAlarm : public IWallAlarm
{
public:
    explicit FakeWallAlarm(FakeClock &clock) : m_clock(&clock) {}
    ~FakeWallAlarm() override
    {
        if (m_clock)
            m_clock->alarmGone(this);
    }
    void setAt(const QDateTime &when) override
    {
        m_aim = when;
        aimAtWall();
    }
    void cancel() override { m_aim = QDateTime(); }
    bool isSet() const override { return m_aim.isValid(); }
    QDateTime aim() const override { return m_aim; }

    void aimAtWall()
    {
        // A moment already past is due at once because the delay is clamped to 0: wall 10:00:00,
        // aim 10:00:05 and count 2000 give 7000.
        if (m_aim.isValid())
            m_due = m_clock->monotonic() + qMax<qint64>(0, m_clock->now().msecsTo(m_aim));
    }
    // The clock jumped: told at the moment of the jump.
    void clockWasSet()
    {
        aimAtWall();
        m_changedAt = m_clock->monotonic();
    }
    bool isPending() const { return m_aim.isValid() || m_changedAt; }
    qint64 pendingAt() const
    {
        // On a tie the jump report comes first; with no aim set, only the jump is pending.
        if (m_changedAt && (!m_aim.isValid() || *m_changedAt <= m_due))
            return *m_changedAt;
        return m_due;
    }
    void fire()
    {
        // Each call delivers one thing. A pending jump goes out alone and the alarm stays set, so
        // its moment fires on a later call.
        if (m_changedAt && pendingAt() == *m_changedAt) {
            m_changedAt.reset();
            emit clockChanged();
            return;
        }
        // The aim is cleared before emitting, so a slot may set the alarm again.
        m_aim = QDateTime();
        emit due();
    }
    void detach() { m_clock = nullptr; }

    FakeClock *m_clock;
    QDateTime m_aim;
    qint64 m_due = 0;
    std::optional<qint64> m_changedAt;
};

FakeClock::FakeClock(const QDateTime &start) : m_wallBase(start) {}

FakeClock::~FakeClock()
{
    for (FakeTimer *t : m_timers)
        t->detach();
    for (FakeWallAlarm *a : m_alarms)
        a->detach();
}

QDateTime FakeClock::now() const
{
    // Wall time is the base plus the count that has passed since the base was set.
    return m_wallBase.addMSecs(m_mono - m_monoAtBase);
}

std::unique_ptr<ITimer> FakeClock::createTimer(TimerKind kind, int intervalMs)
{
    auto timer = std::make_unique<FakeTimer>(*this, kind, intervalMs);
    m_timers.append(timer.get());
    return timer;
}

std::unique_ptr<IWallAlarm> FakeClock::createWallAlarm()
{
    auto alarm = std::make_unique<FakeWallAlarm>(*this);
    m_alarms.append(alarm.get());
    return alarm;
}

void FakeClock::alarmGone(FakeWallAlarm *alarm)
{
    m_alarms.removeAll(alarm);
}

std::optional<FakeClock::Due> FakeClock::nextDue(qint64 until) const
{
    std::optional<Due> next;
    for (FakeTimer *t : m_timers) {
        // The strict comparison keeps the first item found on a tie: timers before alarms, each in
        // creation order.
        if (t->m_active && t->m_due <= until && (!next || t->m_due < next->at))
            next = Due{t->m_due, t, nullptr};
    }
    for (FakeWallAlarm *a : m_alarms) {
        if (a->isPending() && a->pendingAt() <= until && (!next || a->pendingAt() < next->at))
            next = Due{a->pendingAt(), nullptr, a};
    }
    return next;
}

void FakeClock::fire(const Due &due)
{
    if (due.timer)
        due.timer->fire();
    else
        due.alarm->fire();
}

void FakeClock::timerStarted(FakeTimer *) {}

void FakeClock::timerGone(FakeTimer *timer)
{
    m_timers.removeAll(timer);
}

qint64 FakeClock::nextWallSecond() const
{
    const int msec = now().time().msec();
    // At exactly .000 this gives a whole second ahead, never the current count.
    return m_mono + (1000 - msec);
}

void FakeClock::advance(qint64 ms)
{
    const qint64 target = m_mono + ms;
    // nextDue() runs again after each fire, so timers started or re-aimed by slots inside the
    // window fire too. qMax keeps an item already overdue from moving the count back.
    while (const std::optional<Due> next = nextDue(target)) {
        m_mono = qMax(m_mono, next->at);
        fire(*next);
    }
    // The count ends on the target even when nothing fell due.
    m_mono = target;
}

void FakeClock::stall(qint64 ms)
{
    // The count moves before anything fires, so periodic timers see how late they are and skip
    // their missed deadlines.
    m_mono += ms;
    QList<FakeTimer *> due;
    for (FakeTimer *t : m_timers) {
        if (t->m_active && t->m_due <= m_mono)
            due.append(t);
    }
    std::sort(due.begin(), due.end(),
              [](const FakeTimer *a, const FakeTimer *b) { return a->m_due < b->m_due; });
    for (FakeTimer *t : due) {
        // Checked again, because the slot of an earlier timer may have destroyed, stopped or
        // re-aimed this one.
        if (m_timers.contains(t) && t->m_active && t->m_due <= m_mono)
            t->fire();
    }
    // An alarm fires once, late, for all it missed: a jump first, then its moment.
    const QList<FakeWallAlarm *> alarms = m_alarms;
    for (FakeWallAlarm *a : alarms) {
        // Two passes: the first can deliver a jump, the second the moment if that has passed as
        // well.
        for (int i = 0; i < 2; ++i) {
            if (m_alarms.contains(a) && a->isPending() && a->pendingAt() <= m_mono)
                a->fire();
        }
    }
}

void FakeClock::advanceTo(const QDateTime &when)
{
    // An earlier time is clamped to a step of 0, which still fires whatever is due at the current
    // count.
    advance(qMax<qint64>(0, now().msecsTo(when)));
}

void FakeClock::setNow(const QDateTime &when)
{
    m_wallBase = when;
    // Right after this, now() equals `when`; the count is unchanged, so Periodic and SingleShot
    // timers keep their deadlines.
    m_monoAtBase = m_mono;
    for (FakeTimer *t : m_timers) {
        if (t->m_active && t->m_kind == TimerKind::WallSecond)
            t->aimFrom(m_mono);
    }
    for (FakeWallAlarm *a : m_alarms)
        a->clockWasSet();
}

void FakeClock::setZone(const QTimeZone &zone)
{
    // The same instant shown in another zone, still passed to the alarms as a clock set.
    setNow(now().toTimeZone(zone));
}
