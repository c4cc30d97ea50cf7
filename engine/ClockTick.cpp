#include "engine/ClockTick.h"

#include "core/Guard.h"
#include "store/Schema.h"
#include "store/Store.h"

ClockTick::ClockTick(const IClock &clock, ITimerFactory &timers, Store &store, IMessages &messages,
                     QObject *parent)
    : QObject(parent), m_clock(clock), m_store(store), m_messages(messages),
      m_clockTimer(timers.createTimer(TimerKind::WallSecond)),
      m_dayWatchTimer(timers.createTimer(TimerKind::WallSecond))
{
    connect(m_clockTimer.get(), &ITimer::timeout, this, [this] { checkClock(); });
    connect(m_dayWatchTimer.get(), &ITimer::timeout, this, [this] { checkDay(); });
}

ClockTick::~ClockTick() = default;

void ClockTick::startDayWatch()
{
    m_dayWatchTimer->start();
}

void ClockTick::setClockTickEnabled(bool on)
{
    if (on)
        m_clockTimer->start();
    else
        m_clockTimer->stop();
}

bool ClockTick::isClockTickEnabled() const
{
    return m_clockTimer->isActive();
}

QString ClockTick::todayName() const
{
    return Schema::dayName(m_clock.now().date().dayOfWeek());
}

QString ClockTick::minuteText() const
{
    return m_clock.now().time().toString(QStringLiteral("HH:mm"));
}

void ClockTick::selectTodayRow()
{
    m_store.selectDayRow(m_store.todayRow(), todayName());
}

void ClockTick::checkClock()
{
    // One reading of the clock for the whole tick, so that the day and the
    // minute always belong together. A new day's row is selected before the
    // new minute is dispatched: at midnight 00:00 compares with the new day.
    const QDateTime now = m_clock.now();
    const QString day = Schema::dayName(now.date().dayOfWeek());
    const QString minute = now.time().toString(QStringLiteral("HH:mm"));

    emit dayNameRead(day);
    if (day != m_clockDayText) {
        m_clockDayText = day;
        runGuarded(m_messages, [this, &day] { m_store.selectDayRow(m_store.todayRow(), day); });
    }
    if (minute != m_currentMinuteText) {
        m_currentMinuteText = minute;
        if (m_dispatch)
            runGuarded(m_messages, m_dispatch);
    }
}

void ClockTick::checkDay()
{
    const QString day = todayName();
    emit dayNameRead(day);
    if (day != m_watchDayText) {
        m_watchDayText = day;
        runGuarded(m_messages, [this, &day] { m_store.selectDayRow(m_store.todayRow(), day); });
    }
}
