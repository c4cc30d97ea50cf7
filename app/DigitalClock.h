#pragma once

#include <QLabel>

#include <memory>

class IClock;
class ITimer;
class ITimerFactory;

// The main page's clock: the local time as hh:mm:ss, 24-hour, refreshed just
// after each whole second of the wall clock, together with the bell clock's
// tick, so that no second is skipped on screen and the program wakes once a
// second.
class DigitalClock : public QLabel
{
    Q_OBJECT
public:
    DigitalClock(const IClock &clock, ITimerFactory &timers, QWidget *parent = nullptr);
    ~DigitalClock() override;

private:
    void refresh();

    const IClock &m_clock;
    std::unique_ptr<ITimer> m_timer;
};
