#include "app/DigitalClock.h"

#include "core/IClock.h"

DigitalClock::DigitalClock(const IClock &clock, ITimerFactory &timers, QWidget *parent)
    : QLabel(parent), m_clock(clock), m_timer(timers.createTimer(TimerKind::WallSecond))
{
    connect(m_timer.get(), &ITimer::timeout, this, &DigitalClock::refresh);
    refresh();
    m_timer->start();
}

DigitalClock::~DigitalClock() = default;

void DigitalClock::refresh()
{
    setText(m_clock.now().time().toString(QStringLiteral("HH:mm:ss")));
}
