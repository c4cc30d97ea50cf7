#include "engine/ClockTick.h"

#include "core/BellLog.h"
#include "core/Errors.h"
#include "core/Guard.h"
#include "core/IMessages.h"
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
    const QString day = todayName();
    try {
        m_store.refreshDayRow(m_store.todayRow(), day);
    } catch (const VelorinError &e) {
        todayRowUnread(day, e.text());
        // The caller shows the error; the ticks read the row again.
        m_readFailureReported = true;
        m_clockDayText = QStringLiteral("-");
        m_watchDayText = QStringLiteral("-");
        throw;
    }
    todayRowRead(day);
    // The ticks need not read it again today.
    m_clockDayText = day;
    m_watchDayText = day;
}

bool ClockTick::readTodayRow(const QString &day)
{
    // Read again on the next tick, until it succeeds. The store never waits
    // for a lock, so a failure costs the tick nothing.
    try {
        m_store.refreshDayRow(m_store.todayRow(), day);
    } catch (const VelorinError &e) {
        if (todayRowUnread(day, e.text())) {
            m_readFailureReported = true;
            m_messages.report(QStringLiteral("%1 gününün ders saatleri okunamadı; okunana kadar "
                                             "zil çalmayacak.\n%2")
                                  .arg(day, e.text()));
        } else if (!m_readFailureReported) {
            m_readFailureReported = true;
            m_messages.report(e.text());
        }
        return false;
    }
    todayRowRead(day);
    return true;
}

void ClockTick::todayRowRead(const QString &day)
{
    m_rowDay = day;
    m_readFailureReported = false;
    if (m_readFailureRecorded) {
        m_readFailureRecorded = false;
        record(day, QStringLiteral("ok"));
    }
    emit todayRowChanged();
}

bool ClockTick::todayRowUnread(const QString &day, const QString &why)
{
    Dataset &row = m_store.todayRow();
    const bool dropped = row.isOpen() && m_rowDay != day;
    if (dropped) {
        row.close();
        m_rowDay.clear();
    }
    if (dropped || !m_readFailureRecorded) {
        m_readFailureRecorded = true;
        record(day, why);
    }
    return dropped;
}

void ClockTick::record(const QString &day, const QString &outcome)
{
    if (m_log)
        m_log->record(QStringLiteral("timetable read"), day, m_store.path(), outcome);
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
        // A day that has passed during the read waits for the next tick, so
        // that the day and the minute always belong together.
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
