#pragma once

class BroadcastStop;
class Ceremonies;
class IClock;
class ITimerFactory;
class QLabel;
class QWidget;

// The main page's left column, laid out on the window: the day and clock
// box, the "Yayını Durdur" box, the three ceremony boxes with their picture
// buttons and the "SES" volume box. The boxes, their captions and the
// picture buttons are drawn on the window; the check box, the slider and
// the clock are child windows stacked with the pages (see the window).
class LeftColumn
{
public:
    // The widgets take the names of the controls the logic drives.
    LeftColumn(QWidget *window, const IClock &clock, ITimerFactory &timers,
               BroadcastStop &broadcastStop, Ceremonies &ceremonies);

    // Today's name; "Gün" until the program shows it.
    QLabel *dayLabel() const { return m_dayLabel; }
    QWidget *broadcastStop() const { return m_broadcastStop; }
    QWidget *volume() const { return m_volume; }
    QWidget *clock() const { return m_clock; }

private:
    QLabel *m_dayLabel = nullptr;
    QWidget *m_broadcastStop = nullptr;
    QWidget *m_volume = nullptr;
    QWidget *m_clock = nullptr;
};
