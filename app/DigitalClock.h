#pragma once

#include <QLabel>

#include <memory>

class IClock;
class ITimer;
class ITimerFactory;

// The main page's clock: the local time as hh:mm:ss, 24-hour, refreshed just
// after each whole second of the wall clock, together with the bell clock's
// tick, so that no second is skipped on screen. Only while it can be seen:
// hidden (the window in the tray), nothing wakes for it, and it shows the
// time again the moment it is shown.
class DigitalClock : public QLabel
{
    Q_OBJECT
public:
    DigitalClock(const IClock &clock, ITimerFactory &timers, QWidget *parent = nullptr);
    ~DigitalClock() override;

    bool isTicking() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    const IClock &m_clock;
    std::unique_ptr<ITimer> m_timer;
};
