/*
 * Reads the kernel clock state through adjtimex and checks it again on an hourly interval timer.
 * check acts only when the state differs from the last one seen. It then logs when the clock
 * becomes unsynchronised and emits changed. The state starts as synchronised, so a clock already
 * synchronised at start emits nothing.
 */
#include "system/ClockSync.h"

#include "core/BellLog.h"
#include "core/IClock.h"

#include <sys/timex.h>

bool KernelClockStatus::isSynchronised() const
{
    timex clock{};
    clock.modes = 0; // read only
    const int state = adjtimex(&clock);
    // A failed call, TIME_ERROR or the STA_UNSYNC bit each count as unsynchronised.
    return state != -1 && state != TIME_ERROR && !(clock.status & STA_UNSYNC);
}

ClockSync::ClockSync(const IClockStatus &status, ITimerFactory &timers, QObject *parent)
    : QObject(parent), m_status(status),
      m_timer(timers.createTimer(TimerKind::Interval, CheckIntervalMs))
{
    connect(m_timer.get(), &ITimer::timeout, this, &ClockSync::check);
}

ClockSync::~ClockSync() = default;

void ClockSync::start()
{
    m_timer->start();
    check();
}

void ClockSync::check()
{
    const bool synchronised = m_status.isSynchronised();
    if (synchronised == m_synchronised)
        return;
    m_synchronised = synchronised;
    if (!synchronised && m_log)
        m_log->record(QStringLiteral("clock check"), QString(), QString(), line());
    emit changed(synchronised);
}

QString ClockSync::line() const
{
    return m_synchronised ? QString() : QStringLiteral("Saat eşitlenmemiş");
}
