#pragma once

#include "engine/IClock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ControlModel;
class IMessages;
class Store;

// Turns the wall clock into the current minute "hh:mm" and today's Turkish
// name. A new minute runs the bell dispatch; a new day selects the new day's
// timetable row as today's row. The clock tick (Timer1) can be switched off
// by the broadcast stop; the day watch (Timer10) never stops.
class ClockTick : public QObject
{
    Q_OBJECT
public:
    ClockTick(const IClock &clock, ITimerFactory &timers, Store &store, ControlModel &controls,
              IMessages &messages, QObject *parent = nullptr);
    ~ClockTick() override;

    // The bell dispatch, run once for every new minute text.
    void setDispatch(std::function<void()> dispatch) { m_dispatch = std::move(dispatch); }

    // Switches the day watch on; it then runs for the whole run.
    void startDayWatch();
    // Timer1 on or off; the day watch is not affected.
    void setClockTickEnabled(bool on);
    bool isClockTickEnabled() const;

    QString currentMinuteText() const { return m_currentMinuteText; }
    QString clockDayText() const { return m_clockDayText; }
    QString watchDayText() const { return m_watchDayText; }

    // Today's name, from the fixed table of Turkish weekday names.
    QString todayName() const;
    // The current minute as "hh:mm", 24-hour, two digits each.
    QString minuteText() const;

    // Selects today's row as the one the dispatch compares with.
    void selectTodayRow();

    void Timer1Timer();
    void Timer10Timer();

private:
    const IClock &m_clock;
    Store &m_store;
    ControlModel &m_controls;
    IMessages &m_messages;
    std::unique_ptr<ITimer> m_timer1;
    std::unique_ptr<ITimer> m_timer10;
    std::function<void()> m_dispatch;
    // Initial values are never a time or a day name, so the first ticks
    // always count as changes.
    QString m_currentMinuteText = QStringLiteral("--:--");
    QString m_clockDayText = QStringLiteral("-");
    QString m_watchDayText = QStringLiteral("-");
};
