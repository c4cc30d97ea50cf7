#include "engine/ClockTick.h"

#include "app/ControlModel.h"
#include "app/Guard.h"
#include "store/Schema.h"
#include "store/Store.h"

ClockTick::ClockTick(const IClock &clock, ITimerFactory &timers, Store &store,
                     ControlModel &controls, IMessages &messages, QObject *parent)
    : QObject(parent), m_clock(clock), m_store(store), m_controls(controls), m_messages(messages),
      m_timer1(timers.createTimer(TimerKind::WallSecond)),
      m_timer10(timers.createTimer(TimerKind::WallSecond))
{
    ControlModel::State day;
    day.text = QStringLiteral("Gün");
    m_controls.declare(QStringLiteral("Label2"), day);
    connect(m_timer1.get(), &ITimer::timeout, this, [this] { Timer1Timer(); });
    connect(m_timer10.get(), &ITimer::timeout, this, [this] { Timer10Timer(); });
}

ClockTick::~ClockTick() = default;

void ClockTick::startDayWatch()
{
    m_timer10->start();
}

void ClockTick::setClockTickEnabled(bool on)
{
    if (on)
        m_timer1->start();
    else
        m_timer1->stop();
}

bool ClockTick::isClockTickEnabled() const
{
    return m_timer1->isActive();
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
    m_store.selectDayRow(m_store.today(), todayName());
}

void ClockTick::Timer1Timer()
{
    // One reading of the clock for the whole tick, so that the day and the
    // minute always belong together. A new day's row is selected before the
    // new minute is dispatched: at midnight 00:00 compares with the new day.
    const QDateTime now = m_clock.now();
    const QString day = Schema::dayName(now.date().dayOfWeek());
    const QString minute = now.time().toString(QStringLiteral("HH:mm"));

    m_controls.setText(QStringLiteral("Label2"), day);
    if (day != m_clockDayText) {
        m_clockDayText = day;
        runGuarded(m_messages, [this, &day] { m_store.selectDayRow(m_store.today(), day); });
    }
    if (minute != m_currentMinuteText) {
        m_currentMinuteText = minute;
        if (m_dispatch)
            runGuarded(m_messages, m_dispatch);
    }
}

void ClockTick::Timer10Timer()
{
    const QString day = todayName();
    m_controls.setText(QStringLiteral("Label2"), day);
    if (day != m_watchDayText) {
        m_watchDayText = day;
        runGuarded(m_messages, [this, &day] { m_store.selectDayRow(m_store.today(), day); });
    }
}
