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
        aimFrom(m_clock->monotonic());
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void setInterval(int intervalMs) override { m_interval = intervalMs; }

    void aimFrom(qint64 mono)
    {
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
        emit timeout();
    }
    void detach() { m_clock = nullptr; }

    FakeClock *m_clock;
    TimerKind m_kind;
    int m_interval;
    bool m_active = false;
    qint64 m_due = 0;
};

FakeClock::FakeClock(const QDateTime &start) : m_wallBase(start) {}

FakeClock::~FakeClock()
{
    for (FakeTimer *t : m_timers)
        t->detach();
}

QDateTime FakeClock::now() const
{
    return m_wallBase.addMSecs(m_mono - m_monoAtBase);
}

std::unique_ptr<ITimer> FakeClock::createTimer(TimerKind kind, int intervalMs)
{
    auto timer = std::make_unique<FakeTimer>(*this, kind, intervalMs);
    m_timers.append(timer.get());
    return timer;
}

void FakeClock::timerStarted(FakeTimer *) {}

void FakeClock::timerGone(FakeTimer *timer)
{
    m_timers.removeAll(timer);
}

qint64 FakeClock::nextWallSecond() const
{
    const int msec = now().time().msec();
    return m_mono + (1000 - msec);
}

void FakeClock::advance(qint64 ms)
{
    const qint64 target = m_mono + ms;
    for (;;) {
        FakeTimer *next = nullptr;
        for (FakeTimer *t : m_timers) {
            if (t->m_active && t->m_due <= target && (!next || t->m_due < next->m_due))
                next = t;
        }
        if (!next)
            break;
        m_mono = qMax(m_mono, next->m_due);
        next->fire();
    }
    m_mono = target;
}

void FakeClock::stall(qint64 ms)
{
    m_mono += ms;
    QList<FakeTimer *> due;
    for (FakeTimer *t : m_timers) {
        if (t->m_active && t->m_due <= m_mono)
            due.append(t);
    }
    std::sort(due.begin(), due.end(),
              [](const FakeTimer *a, const FakeTimer *b) { return a->m_due < b->m_due; });
    for (FakeTimer *t : due) {
        if (m_timers.contains(t) && t->m_active && t->m_due <= m_mono)
            t->fire();
    }
}

void FakeClock::advanceTo(const QDateTime &when)
{
    advance(qMax<qint64>(0, now().msecsTo(when)));
}

void FakeClock::setNow(const QDateTime &when)
{
    m_wallBase = when;
    m_monoAtBase = m_mono;
    for (FakeTimer *t : m_timers) {
        if (t->m_active && t->m_kind == TimerKind::WallSecond)
            t->aimFrom(m_mono);
    }
}
