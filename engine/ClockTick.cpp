#include "engine/ClockTick.h"

#include "core/BellLog.h"
#include "core/Errors.h"
#include "core/Guard.h"
#include "core/IMessages.h"
#include "core/IWallAlarm.h"
#include "engine/NextBell.h"
#include "engine/Planner.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <algorithm>

namespace {

constexpr qint64 MinuteMs = 60 * 1000;
// How long a dispatched minute is remembered: a clock set back further finds
// its minutes new.
constexpr qint64 KeptMs = 2 * 24 * 3600 * 1000LL;

// The time the clock shows, as milliseconds as if it were UTC: what counts
// when the clock is set, or the zone or summer time changes.
qint64 shownTime(const QDateTime &now)
{
    return QDateTime(now.date(), now.time(), Qt::UTC).toMSecsSinceEpoch();
}

qint64 shownMinute(const QDateTime &now)
{
    const qint64 shown = shownTime(now);
    return shown - shown % MinuteMs;
}

} // namespace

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

void ClockTick::setWallAlarm(IWallAlarm *alarm)
{
    if (m_alarm)
        disconnect(m_alarm, nullptr, this, nullptr);
    m_alarm = alarm;
    if (!m_alarm)
        return;
    connect(m_alarm, &IWallAlarm::due, this, &ClockTick::wake);
    connect(m_alarm, &IWallAlarm::clockChanged, this, &ClockTick::wake);
    // A saved timetable or a new day may bring a bell nearer than the aim.
    connect(this, &ClockTick::todayRowChanged, this, &ClockTick::planWake, Qt::UniqueConnection);
}

void ClockTick::startDayWatch()
{
    if (!m_alarm) {
        m_dayWatchTimer->start();
        return;
    }
    m_dayWatchOn = true;
    wakeWithinASecond();
}

void ClockTick::setClockTickEnabled(bool on)
{
    if (!m_alarm) {
        if (on)
            m_clockTimer->start();
        else
            m_clockTimer->stop();
        return;
    }
    m_clockTickOn = on;
    // As the one-second tick, the first wake comes on the next second.
    if (on)
        wakeWithinASecond();
    else
        planWake();
}

bool ClockTick::isClockTickEnabled() const
{
    return m_alarm ? m_clockTickOn : m_clockTimer->isActive();
}

void ClockTick::wake()
{
    if (m_clockTickOn)
        checkClock();
    if (m_dayWatchOn)
        checkDay();
    planWake();
}

void ClockTick::wakeWithinASecond()
{
    const QDateTime now = m_clock.now();
    const QDateTime nextSecond = now.addMSecs(1000 - now.time().msec());
    if (!m_alarm->isSet() || nextSecond < m_alarm->aim())
        m_alarm->setAt(nextSecond);
}

void ClockTick::planWake()
{
    if (!m_alarm)
        return;
    if (!m_clockTickOn && !m_dayWatchOn) {
        m_alarm->cancel();
        return;
    }
    const QDateTime now = m_clock.now();
    // A row that could not be read is read again every second, as the
    // ticks do.
    if ((m_clockTickOn && m_clockDate != now.date()) ||
        (m_dayWatchOn && m_watchDate != now.date())) {
        m_alarm->cancel();
        wakeWithinASecond();
        return;
    }
    PlannerInput input;
    input.broadcastStopped = !m_clockTickOn;
    if (m_store.todayRow().isOpen())
        input.today = todayOf(m_store);
    const NextEvents events = planNextEvents(input, now);
    // Moments the planner puts at now were seen by this wake.
    QDateTime next = events.midnight;
    const auto consider = [&next, &now](const QDateTime &moment) {
        if (moment > now && moment < next)
            next = moment;
    };
    if (events.bell) {
        consider(events.bell->prepareAt);
        consider(events.bell->armAt);
        consider(events.bell->boundary);
    }
    // Every minute is still seen at its start, bell or none: the current
    // minute is what a bell started by hand is counted in, and a clock set
    // back into a minute already rung must find another minute before it.
    if (m_clockTickOn) {
        const QTime time = now.time();
        consider(now.addMSecs(-(time.second() * 1000 + time.msec())).addSecs(60));
    }
    m_alarm->setAt(next);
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

bool ClockTick::isTodayRowUnreadable() const
{
    return m_readFailureRecorded && m_rowDate != m_clock.now().date();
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
        if (isTodayRowUnreadable())
            emit todayRowUnreadable();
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
    noteReading(now);
    const qint64 minute = shownMinute(now);
    if (minute != m_currentMinute) {
        m_currentMinute = minute;
        m_currentMinuteText = now.time().toString(QStringLiteral("HH:mm"));
        // Noted before the dispatch: never twice, even when it fails.
        if (!m_dispatchedMinutes.contains(minute)) {
            m_dispatchedMinutes.insert(minute, false);
            if (m_dispatch)
                runReported(m_messages, m_dispatch);
        }
    }
    emit clockTicked(now);
}

bool ClockTick::willDispatch(const QDateTime &minuteStart) const
{
    return !m_dispatchedMinutes.contains(shownMinute(minuteStart));
}

void ClockTick::noteReading(const QDateTime &now)
{
    const qint64 shown = shownTime(now);
    const qint64 mono = m_clock.monotonicMs();
    // Where the clock went back to is not seen, only where it is now: it may
    // have landed up to the time since the last reading earlier. A second of
    // that is allowed for, so that the next second's tick after a set, or a
    // wake a few milliseconds after the start of a minute the clock came back
    // to (the hour that repeats), reads where the clock landed.
    const qint64 sinceLast =
        m_lastReadingMono ? std::clamp<qint64>(mono - *m_lastReadingMono, 0, 1000) : 0;
    m_lastReadingMono = mono;
    const qint64 landedBy = shown - sinceLast;
    // The clock went back to its start or before: across it, or to a minute
    // or more before it.
    for (auto it = m_dispatchedMinutes.lowerBound(landedBy); it != m_dispatchedMinutes.end();) {
        if (it.value() || landedBy <= it.key() - MinuteMs)
            it = m_dispatchedMinutes.erase(it);
        else
            ++it;
    }
    // Past their end. Those marked are always the oldest, so the marking
    // stops at the first one marked already.
    for (auto it = m_dispatchedMinutes.upperBound(shown - MinuteMs);
         it != m_dispatchedMinutes.begin();) {
        --it;
        if (it.value())
            break;
        it.value() = true;
    }
    while (!m_dispatchedMinutes.isEmpty() && m_dispatchedMinutes.firstKey() < shown - KeptMs)
        m_dispatchedMinutes.erase(m_dispatchedMinutes.begin());
}

void ClockTick::checkDay()
{
    const QDate date = m_clock.now().date();
    emit dayNameRead(Schema::dayName(date.dayOfWeek()));
    if (date != m_watchDate && readTodayRow(date))
        m_watchDate = date;
}
