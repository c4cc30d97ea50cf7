#include "engine/ClockTick.h"

#include "core/Errors.h"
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
    emit todayRowChanged();
}

bool ClockTick::readTodayRow(const QString &day)
{
    // A row that cannot be read (the file locked by another program, say)
    // leaves the last one in place, is reported once, and is read again on
    // the next tick, until it succeeds.
    try {
        m_store.refreshDayRow(m_store.todayRow(), day);
    } catch (const VelorinError &e) {
        if (!m_readFailureReported) {
            m_readFailureReported = true;
            m_messages.report(e.text());
        }
        return false;
    }
    m_readFailureReported = false;
    emit todayRowChanged();
    return true;
}

void ClockTick::checkClock()
{
    // A new day's row is selected before the new minute is dispatched: at
    // midnight 00:00 compares with the new day.
    QDateTime now = m_clock.now();
    const QString day = Schema::dayName(now.date().dayOfWeek());
    emit dayNameRead(day);
    if (day != m_clockDayText) {
        if (readTodayRow(day))
            m_clockDayText = day;
        // The read may have waited on a locked file: the minute is the one
        // after it, and a day that has passed meanwhile waits for the next
        // tick, so the day and the minute always belong together.
        now = m_clock.now();
        if (Schema::dayName(now.date().dayOfWeek()) != day)
            return;
    }
    const QString minute = now.time().toString(QStringLiteral("HH:mm"));
    if (minute != m_currentMinuteText) {
        m_currentMinuteText = minute; // taken before the dispatch: never twice
        if (m_dispatch)
            runReported(m_messages, m_dispatch);
    }
    emit clockTicked(now);
}

void ClockTick::checkDay()
{
    const QString day = todayName();
    emit dayNameRead(day);
    if (day != m_watchDayText && readTodayRow(day))
        m_watchDayText = day;
}
