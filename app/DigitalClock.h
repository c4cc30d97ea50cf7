#pragma once

#include <QLabel>

#include <memory>

class IClock;
class ITimer;
class ITimerFactory;

// The main page's clock: the local time as hh:mm:ss, 24-hour, refreshed
// every 450 ms so that no second is skipped on screen.
class DigitalClock : public QLabel
{
    Q_OBJECT
public:
    DigitalClock(const IClock &clock, ITimerFactory &timers, QWidget *parent = nullptr);
    ~DigitalClock() override;

    static constexpr int RefreshMs = 450;

private:
    void refresh();

    const IClock &m_clock;
    std::unique_ptr<ITimer> m_timer;
};
