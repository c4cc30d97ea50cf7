#include "engine/SystemClock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>

namespace {

// Each deadline is start + n * interval on the monotonic clock; the single-shot
// timer is re-aimed at every tick so that lateness never accumulates. After
// the thread was held up, the deadlines missed meanwhile give one timeout,
// and the next aim is the first deadline still ahead: whoever counts the
// ticks must read the time, not count, to know how long it was.
class IntervalTimer : public ITimer
{
public:
    explicit IntervalTimer(int intervalMs) : m_interval(intervalMs)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &IntervalTimer::fire);
    }
    void start() override
    {
        m_started.start();
        m_ticks = 0;
        aim();
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_interval; }
    void setInterval(int intervalMs) override { m_interval = intervalMs; }

private:
    void aim()
    {
        const qint64 due = (m_ticks + 1) * qint64(m_interval);
        m_timer.start(int(qMax<qint64>(0, due - m_started.elapsed())));
    }
    void fire()
    {
        // Deadlines passed while we were held up are skipped, not fired one
        // after another.
        m_ticks = qMax(m_ticks + 1, m_started.elapsed() / qMax(1, m_interval));
        aim();
        emit timeout(); // a handler may stop or restart us; aim() came first
    }

    QTimer m_timer;
    QElapsedTimer m_started;
    qint64 m_ticks = 0;
    int m_interval;
};

class SingleShotTimer : public ITimer
{
public:
    explicit SingleShotTimer(int intervalMs) : m_interval(intervalMs)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &ITimer::timeout);
    }
    void start() override { m_timer.start(qMax(0, m_interval)); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_interval; }
    void setInterval(int intervalMs) override { m_interval = intervalMs; }

private:
    QTimer m_timer;
    int m_interval;
};

// Fires a few milliseconds after each whole second of the wall clock.
class WallSecondTimer : public ITimer
{
public:
    explicit WallSecondTimer(const IClock &clock) : m_clock(clock)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            aim();
            emit timeout();
        });
    }
    void start() override { aim(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return 1000; }
    void setInterval(int) override {}

private:
    void aim()
    {
        const int msec = m_clock.now().time().msec();
        // Aim 3 ms past the boundary; if we woke a hair early (msec near 999)
        // this still lands just after the next whole second.
        int wait = 1000 - msec + 3;
        if (wait > 1000)
            wait -= 1000;
        if (wait < 3)
            wait = 3;
        m_timer.start(wait);
    }

    const IClock &m_clock;
    QTimer m_timer;
};

} // namespace

qint64 SystemClock::monotonicMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<ITimer> QtTimerFactory::createTimer(TimerKind kind, int intervalMs)
{
    if (kind == TimerKind::WallSecond)
        return std::make_unique<WallSecondTimer>(m_clock);
    if (kind == TimerKind::SingleShot)
        return std::make_unique<SingleShotTimer>(intervalMs);
    return std::make_unique<IntervalTimer>(intervalMs);
}
