#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;

// Two lines under the title, over the header: what comes next today (the
// next bell, or the holiday or special day it is; in amber when no bell will
// ring), and what would keep a bell from ringing (a sound file that cannot be
// read, no sound output, a clock not synchronised). A warning stays until it
// is mended: it is not a box that waits for OK. With several, the first is
// shown and the tooltip lists them all.
class DayAheadLines : public QWidget
{
    Q_OBJECT
public:
    explicit DayAheadLines(QWidget *parent = nullptr);

    // A warning is shown in amber: no bell will ring.
    void setDayAhead(const QString &text, bool warning = false);
    void setWarnings(const QStringList &lines);

    QString dayAhead() const;
    bool isDayAheadWarning() const { return m_dayAheadWarning; }
    // What the warning line shows; empty without warnings.
    QString warningShown() const;

private:
    QLabel *m_dayAhead;
    QLabel *m_warning;
    bool m_dayAheadWarning = false;
};
