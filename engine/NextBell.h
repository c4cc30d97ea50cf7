#pragma once

#include "core/Bell.h"
#include "schedule/TimetableDay.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTime>

#include <optional>

class ClockTick;
class Store;

// One minute of a day that rings, and the bell heard on it.
struct BellOfDay
{
    QTime minute; // whole minute, no seconds
    Bell bell;

    bool operator==(const BellOfDay &) const = default;
};

// The minutes of a day that ring, in time order, with the bell the dispatch
// makes heard on each: when several slots hold one minute, all of them start
// and the last one started is heard (a lesson exit over a teacher entry, over
// a student entry, over the assembly bell). A time rings only when it is
// exactly a minute text of the clock, "00:00".."23:59": "xx:xx" and anything
// else typed never do.
QList<BellOfDay> bellsOfDay(const TimetableDay &day);

// The first bell of the day after the minute of now. The bell of the current
// minute has rung (or is ringing) by now, so it is not the next one.
std::optional<BellOfDay> nextBell(const TimetableDay &day, const QTime &now);

// "Öğrenci Zili", "Öğretmen Zili", "Çıkış Zili", "Toplanma Zili".
QString bellCaption(Bell bell);

// What comes next on the day after now: "Sıradaki zil: 10:40 Çıkış Zili";
// "Bugün başka zil yok" once its last bell has rung; "Bugün zil yok" on a
// day without any.
QString nextBellText(const TimetableDay &day, const QTime &now);

// Today's row of the dispatch as a typed day.
TimetableDay todayOf(Store &store);

// What the main window and the tray say of the day ahead: the next bell of
// today's row, worked out again on every clock tick and whenever today's row
// changes. A note of the day (a holiday, a special day), when set, is shown
// instead. What keeps every bell of the day from ringing comes first, as a
// warning: the broadcast stopped, then today's row that cannot be read. The
// line must never promise a bell that will not ring.
class DayAhead : public QObject
{
    Q_OBJECT
public:
    DayAhead(Store &store, const ClockTick &clockTick, QObject *parent = nullptr);

    QString text() const { return m_text; }
    // Whether the line says that no bell will ring (shown as a warning).
    bool isWarning() const { return m_warning; }
    // "Yayını Durdur" ticked or cleared.
    void setBroadcastStopped(bool stopped);
    // A non-empty note replaces the next bell's line; an empty one brings it back.
    void setDayNote(const QString &note);
    // A special day's name, said before the next bell: "Sınav Günü · Sıradaki
    // zil: 10:40 Çıkış Zili". Empty on other days.
    void setDayTitle(const QString &title);
    // Works the line out again from today's row and the clock.
    void refresh();

signals:
    void changed(const QString &text, bool warning);

private:
    void tick(const QTime &now);
    void refreshAt(const QTime &now);

    Store &m_store;
    const ClockTick &m_clockTick;
    QString m_dayNote;
    QString m_dayTitle;
    bool m_broadcastStopped = false;
    int m_minute = -1; // of the day, that the line was worked out for
    QString m_text;
    bool m_warning = false;
};
