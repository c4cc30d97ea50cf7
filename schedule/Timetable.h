#pragma once

#include "schedule/TimetableDay.h"

#include <QObject>
#include <QString>
#include <QStringList>

class ClockTick;
class IMessages;
class Store;

// The timetable page's logic: the 36 bell times of one weekday at a time
// (the shown day, a copy of that day's row apart from today's row, which the
// dispatch compares with), the chosen day, saving, the weekend switch, and
// copying the shown times to every weekday or clearing every weekday. A
// special day's row is shown and saved like a weekday's when chosen by its
// name; copying and clearing leave it alone.
//
// A day text that names no day shows empty times that take no typing, and
// saving and copying then store nothing: a nameless row is never created and
// no day is overwritten with empty texts.
//
// Operations throw StoreError when the store fails; the notices and questions
// they ask go through the messages passed in.
class Timetable : public QObject
{
    Q_OBJECT
public:
    using BellKind = Schema::BellKind;

    Timetable(Store &store, ClockTick &clockTick, IMessages &messages, QObject *parent = nullptr);

    // Start-up load: today chosen with today's row shown, and the weekend
    // switch from its flag.
    void loadWeekendLessons();

    // The text of the day list: a day's name, or whatever was typed.
    QString chosenDay() const { return m_chosenDay; }
    // Whether the chosen day names a day; without one the times are empty
    // and take no typing.
    bool hasShownDay() const;
    // The shown day's times, with the edits not saved yet.
    const TimetableDay &shownDay() const { return m_shownDay; }
    const QString &time(int lesson, BellKind kind) const { return m_shownDay.time(lesson, kind); }
    // "Cumartesi - Pazar  Ders Var" as the switch shows it.
    bool weekendLessons() const { return m_weekendLessons; }

    // The page was opened: today is shown afresh, edits not saved are dropped.
    void showToday();
    // The day list's text changed: the day it names is shown. The same text
    // again changes nothing.
    void chooseDay(const QString &text);
    // A time typed into the shown day; waits there until saved. Without a
    // shown day it is refused and the times are shown empty again.
    void setTime(int lesson, BellKind kind, const QString &text);
    // "DEĞİŞKLİĞİ KAYDET": writes the shown day, then reselects today's row so
    // that a change to today rings from the next minute on.
    void saveEditedDay();
    // The switch was clicked: it flips and its flag is stored at once.
    void toggleWeekendLessons();
    // After a question: the shown times to every day (the weekend left
    // unused unless the switch is on), or every day unused; today is shown
    // afresh.
    void copyToAllDays();
    void clearAllDays();

    // The times that can never ring (neither "00:00".."23:59" nor "xx:xx"),
    // as "<lesson>. Ders <bell>: "<text>"", in lesson order.
    QStringList fieldsThatNeverRing() const;
    static bool isRingableOrUnused(const QString &text);
    // "Öğrenci Giriş", "Öğretmen Giriş" or "Ders Çıkış".
    static QString kindCaption(BellKind kind);

signals:
    // The chosen day or its times were set by the program (a day chosen, or
    // none found): what shows them shows them afresh.
    void shownDayChanged();
    void weekendLessonsChanged(bool on);

private:
    void loadChosenDay();
    void readShownDay();
    void reloadAfterStatements();
    bool noticeWithoutDay();

    Store &m_store;
    ClockTick &m_clockTick;
    IMessages &m_messages;
    QString m_chosenDay;
    TimetableDay m_shownDay;
    bool m_weekendLessons = false;
};
