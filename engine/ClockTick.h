#pragma once

#include "core/IClock.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class BellLog;
class IMessages;
class IWallAlarm;
class Store;

// Turns the wall clock into the current minute "hh:mm" and today's Turkish
// name. A new minute runs the bell dispatch; a new day selects the new day's
// timetable row as today's row. The clock tick can be switched off by the
// broadcast stop; the day watch never stops.
//
// Which row rings on a date is the timetable chooser's word (the school
// calendar): the weekday's, a special day's, or none on a holiday, when
// today's row is empty and nothing rings. A special day whose row has gone
// rings the weekday's row instead, and the log says so.
//
// With a wall-clock alarm the tick sleeps instead: it wakes when the next
// thing is due (the start of each minute, a bell's preparation and arming,
// midnight; with the clock tick off only midnight), when the clock is set or
// the time zone changes and when the ticks are switched on, and does at each
// wake what a second's tick does. The minutes dispatched are the same.
//
// A minute is dispatched once, when the clock first shows it. When the clock
// goes back, a minute already dispatched is dispatched again only if the
// clock went back across it (from past its end to its start or before) or to
// a minute or more before its start: a person setting the clock back hears
// the bells again, a time service correcting a fast clock by a few seconds
// never rings a bell twice. A minute the clock goes back into is not begun
// again. The clock shown counts, not the moment: the hour that repeats when
// summer time ends is gone back across, and rings again.
//
// Today's row that cannot be read (another program holds the file locked)
// is read again on every tick until it can be. Meanwhile the last row read
// stays while it is today's own; a row of another day is dropped, so that
// nothing rings from it until the day's own row is read.
class ClockTick : public QObject
{
    Q_OBJECT
public:
    ClockTick(const IClock &clock, ITimerFactory &timers, Store &store, IMessages &messages,
              QObject *parent = nullptr);
    ~ClockTick() override;

    // Where a row that cannot be read, and its reading again, are recorded.
    void setLog(BellLog *log) { m_log = log; }

    // The bell dispatch, run once for every new minute text.
    void setDispatch(std::function<void()> dispatch) { m_dispatch = std::move(dispatch); }

    // Names the row of the day table that rings on a date; an empty name
    // for a day on which none rings. It may throw StoreError, as a read of
    // the row may. Without one, the weekday's row rings every day.
    using TimetableChooser = std::function<QString(const QDate &)>;
    void setTimetableChooser(TimetableChooser chooser) { m_chooseTimetable = std::move(chooser); }

    // Wakes by this alarm instead of every second; null (the default) keeps
    // the one-second ticks. Set before the ticks are switched on.
    void setWallAlarm(IWallAlarm *alarm);

    // Switches the day watch on; it then runs for the whole run.
    void startDayWatch();
    // The clock tick on or off; the day watch is not affected.
    void setClockTickEnabled(bool on);
    bool isClockTickEnabled() const;

    QString currentMinuteText() const { return m_currentMinuteText; }
    // Whether the minute that begins at this moment is dispatched when the
    // clock reaches it: not when the clock went back a little from inside or
    // just after it.
    bool willDispatch(const QDateTime &minuteStart) const;
    // A count that only runs forward, for lengths of time.
    qint64 monotonicMs() const { return m_clock.monotonicMs(); }
    // The day whose row the clock tick and the day watch last selected,
    // "-" before the first or after a failed read.
    QString clockDayText() const { return dayText(m_clockDate); }
    QString watchDayText() const { return dayText(m_watchDate); }

    // The wall clock, as the tick reads it.
    QDateTime now() const { return m_clock.now(); }

    // Today's name, from the fixed table of Turkish weekday names.
    QString todayName() const;
    // The current minute as "hh:mm", 24-hour, two digits each.
    QString minuteText() const;

    // A read of today's row failed and no row of today is held: nothing
    // rings until it is read.
    bool isTodayRowUnreadable() const;

    // Selects today's row as the one the dispatch compares with. Throws
    // StoreError when it cannot be read; the ticks then read it again.
    void selectTodayRow();

    // Every second: the clock tick (day name; a new minute dispatches, a new
    // day selects today's row) and the day watch (day name; a new day
    // selects today's row).
    void checkClock();
    void checkDay();

signals:
    // Today's name as a tick read it, every second.
    void dayNameRead(const QString &day);
    // Every clock tick, after a new minute has been dispatched, with the time
    // the tick read; not while the clock tick is off.
    void clockTicked(const QDateTime &now);
    // Today's row was selected or read again: the dispatch may now compare
    // with other times.
    void todayRowChanged();
    // A read of today's row failed where none of today's is held; said once,
    // and again when a row of another day is dropped.
    void todayRowUnreadable();

private:
    static QString dayText(const QDate &date);
    // Reads the row that rings on date into today's row; throws as the store does.
    void loadRowFor(const QDate &date);
    bool readTodayRow(const QDate &date);
    void todayRowRead(const QDate &date);
    // After a failed read: a row of another day is dropped; the failure is
    // recorded once, and again with each drop. Returns whether it dropped one.
    bool todayRowUnread(const QDate &date, const QString &why);
    void record(const QString &slot, const QString &outcome);
    // With the alarm: the ticks that are on, then the next wake.
    void wake();
    // Aims the alarm at the next thing due, or at the next second while
    // today's row is still to be read.
    void planWake();
    // The alarm fires no later than the next whole second.
    void wakeWithinASecond();
    // Forgets the minutes dispatched that the clock has now gone back across
    // or far enough before, so that they are dispatched again.
    void noteReading(const QDateTime &now);

    const IClock &m_clock;
    Store &m_store;
    IMessages &m_messages;
    std::unique_ptr<ITimer> m_clockTimer;
    std::unique_ptr<ITimer> m_dayWatchTimer;
    std::function<void()> m_dispatch;
    TimetableChooser m_chooseTimetable;
    // The initial minute is never a time and the dates are invalid, so the
    // first ticks always count as changes.
    QString m_currentMinuteText = QStringLiteral("--:--");
    // The minute the clock tick last read, as the clock shows it.
    qint64 m_currentMinute = std::numeric_limits<qint64>::min();
    // The minutes dispatched, by the clock shown at their start (as if it
    // were UTC), each with whether the clock has shown a time past its end
    // since; a day or two of them.
    QMap<qint64, bool> m_dispatchedMinutes;
    // The clock tick's last reading on the monotonic clock.
    std::optional<qint64> m_lastReadingMono;
    QDate m_clockDate;
    QDate m_watchDate;
    // The day whose row today's row holds; invalid when unknown (the whole
    // table as the store opened it, or nothing).
    QDate m_rowDate;
    // The date and row of the last special day found without its row.
    QString m_missingRowRecorded;
    bool m_readFailureReported = false;
    bool m_readFailureRecorded = false;
    BellLog *m_log = nullptr;
    IWallAlarm *m_alarm = nullptr;
    // With the alarm, which ticks are on.
    bool m_clockTickOn = false;
    bool m_dayWatchOn = false;
};
