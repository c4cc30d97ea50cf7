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

QString ClockTick::dayText(const QDate &date)
{
    return date.isValid() ? Schema::dayName(date.dayOfWeek()) : QStringLiteral("-");
}

void ClockTick::loadRowFor(const QDate &date)
{
    const QString weekday = Schema::dayName(date.dayOfWeek());
    const QString row = m_chooseTimetable ? m_chooseTimetable(date) : weekday;
    Dataset &today = m_store.todayRow();
    if (row.isEmpty()) {
        m_store.clearDayRow(today);
        return;
    }
    m_store.refreshDayRow(today, row);
    if (row != weekday && today.isEmpty()) {
        // A special day whose row was deleted or renamed behind the
        // calendar's back: the school day goes on as the weekday's. Said
        // once a day, however often the row is selected again.
        const QString missing = date.toString(Qt::ISODate) + QLatin1Char(' ') + row;
        if (missing != m_missingRowRecorded) {
            m_missingRowRecorded = missing;
            record(row,
                   QStringLiteral("Özel günün saatleri bulunamadı; %1 gününün saatleri çalıyor.")
                       .arg(weekday));
        }
        m_store.refreshDayRow(today, weekday);
    }
}

void ClockTick::selectTodayRow()
{
    const QDate date = m_clock.now().date();
    try {
        loadRowFor(date);
    } catch (const VelorinError &e) {
        todayRowUnread(date, e.text());
        // The caller shows the error; the ticks read the row again.
        m_readFailureReported = true;
        m_clockDate = QDate();
        m_watchDate = QDate();
        throw;
    }
    todayRowRead(date);
    // The ticks need not read it again today.
    m_clockDate = date;
    m_watchDate = date;
}

bool ClockTick::readTodayRow(const QDate &date)
{
    // Read again on the next tick, until it succeeds. The store never waits
    // for a lock, so a failure costs the tick nothing.
    try {
        loadRowFor(date);
    } catch (const VelorinError &e) {
        if (todayRowUnread(date, e.text())) {
            m_readFailureReported = true;
            m_messages.report(QStringLiteral("%1 gününün ders saatleri okunamadı; okunana kadar "
                                             "zil çalmayacak.\n%2")
                                  .arg(dayText(date), e.text()));
        } else if (!m_readFailureReported) {
            m_readFailureReported = true;
            m_messages.report(e.text());
        }
        return false;
    }
    todayRowRead(date);
    return true;
}

void ClockTick::todayRowRead(const QDate &date)
{
    m_rowDate = date;
    m_readFailureReported = false;
    if (m_readFailureRecorded) {
        m_readFailureRecorded = false;
        record(dayText(date), QStringLiteral("ok"));
    }
    emit todayRowChanged();
}

bool ClockTick::todayRowUnread(const QDate &date, const QString &why)
{
    Dataset &row = m_store.todayRow();
    const bool dropped = row.isOpen() && m_rowDate != date;
    if (dropped) {
        row.close();
        m_rowDate = QDate();
    }
    if (dropped || !m_readFailureRecorded) {
        m_readFailureRecorded = true;
        record(dayText(date), why);
    }
    return dropped;
}

void ClockTick::record(const QString &slot, const QString &outcome)
{
    if (m_log)
        m_log->record(QStringLiteral("timetable read"), slot, m_store.path(), outcome);
}

void ClockTick::checkClock()
{
    // A new day's row is selected before the new minute is dispatched: at
    // midnight 00:00 compares with the new day.
    QDateTime now = m_clock.now();
    const QDate date = now.date();
    emit dayNameRead(Schema::dayName(date.dayOfWeek()));
    if (date != m_clockDate) {
        if (readTodayRow(date))
            m_clockDate = date;
        // A day that has passed during the read waits for the next tick, so
        // that the day and the minute always belong together.
        now = m_clock.now();
        if (now.date() != date)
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
    const QDate date = m_clock.now().date();
    emit dayNameRead(Schema::dayName(date.dayOfWeek()));
    if (date != m_watchDate && readTodayRow(date))
        m_watchDate = date;
}
