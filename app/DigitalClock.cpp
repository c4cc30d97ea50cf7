/*
 * A label that writes the clock's current time as HH:mm:ss on each tick of a wall-second timer,
 * and runs that timer only while it is shown.
 */
#include "app/DigitalClock.h"

#include "core/IClock.h"

DigitalClock::DigitalClock(const IClock &clock, ITimerFactory &timers, QWidget *parent)
    : QLabel(parent), m_clock(clock), m_timer(timers.createTimer(TimerKind::WallSecond))
{
    connect(m_timer.get(), &ITimer::timeout, this, &DigitalClock::refresh);
    // Filled at once, so the label is never empty before its first show.
    refresh();
}

DigitalClock::~DigitalClock() = default;

bool DigitalClock::isTicking() const
{
    return m_timer->isActive();
}

void DigitalClock::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    refresh();
    m_timer->start();
}

void DigitalClock::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    m_timer->stop();
}

void DigitalClock::refresh()
{
    setText(m_clock.now().time().toString(QStringLiteral("HH:mm:ss")));
}
