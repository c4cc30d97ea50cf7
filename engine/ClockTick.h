#pragma once

#include "core/IClock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class IMessages;
class Store;

// Turns the wall clock into the current minute "hh:mm" and today's Turkish
// name. A new minute runs the bell dispatch; a new day selects the new day's
// timetable row as today's row. The clock tick can be switched off by the
// broadcast stop; the day watch never stops.
class ClockTick : public QObject
{
    Q_OBJECT
public:
    ClockTick(const IClock &clock, ITimerFactory &timers, Store &store, IMessages &messages,
              QObject *parent = nullptr);
    ~ClockTick() override;

    // The bell dispatch, run once for every new minute text.
    void setDispatch(std::function<void()> dispatch) { m_dispatch = std::move(dispatch); }

    // Switches the day watch on; it then runs for the whole run.
    void startDayWatch();
    // The clock tick on or off; the day watch is not affected.
    void setClockTickEnabled(bool on);
    bool isClockTickEnabled() const;

    QString currentMinuteText() const { return m_currentMinuteText; }
    QString clockDayText() const { return m_clockDayText; }
    QString watchDayText() const { return m_watchDayText; }

    // The wall clock, as the tick reads it.
    QDateTime now() const { return m_clock.now(); }

    // Today's name, from the fixed table of Turkish weekday names.
    QString todayName() const;
    // The current minute as "hh:mm", 24-hour, two digits each.
    QString minuteText() const;

    // Selects today's row as the one the dispatch compares with.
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

private:
    bool readTodayRow(const QString &day);

    const IClock &m_clock;
    Store &m_store;
    IMessages &m_messages;
    std::unique_ptr<ITimer> m_clockTimer;
    std::unique_ptr<ITimer> m_dayWatchTimer;
    std::function<void()> m_dispatch;
    // Initial values are never a time or a day name, so the first ticks
    // always count as changes.
    QString m_currentMinuteText = QStringLiteral("--:--");
    QString m_clockDayText = QStringLiteral("-");
    QString m_watchDayText = QStringLiteral("-");
    bool m_readFailureReported = false;
};
