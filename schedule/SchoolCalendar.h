#pragma once

#include "store/CalendarTables.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class Store;

// What kind of day a date is for the bells.
enum class DayKind
{
    Ordinary, // the weekday's row rings
    Holiday,  // no scheduled bell rings
    Special   // a special day's own row rings
};

struct CalendarDay
{
    DayKind kind = DayKind::Ordinary;
    // The holiday's name or the special day's row; empty on an ordinary day.
    QString name;
};

// The school calendar: holidays, special dates, and the special days' rows
// of the day table ("Sınav Günü", "Yarım Gün"), which are edited on the
// timetable page like a weekday. It decides which row rings on a date.
//
// Every read asks the store afresh, so the calendar needs no loading and is
// never out of date. Every change is checked first: bad input throws
// VelorinError with a text for the user and stores nothing; a store failure
// throws StoreError and leaves the tables as they were. changed() follows
// every successful change.
class SchoolCalendar : public QObject
{
    Q_OBJECT
public:
    explicit SchoolCalendar(Store &store, QObject *parent = nullptr);

    // Holidays sorted by start, then by the order stored.
    QList<Holiday> holidays() const;
    // Stores a new holiday (its id is ignored) and returns its id.
    qint64 addHoliday(const Holiday &holiday);
    // Writes the stored holiday holiday.id.
    void changeHoliday(const Holiday &holiday);
    void removeHoliday(qint64 id);
    // The national holidays of the school year that contains date, those not
    // stored yet (same start and name), in one go. Returns how many were added.
    int addNationalHolidays(const QDate &inSchoolYear);
    // Holidays read from a calendar file, after the user confirmed them: all
    // or none are stored. Returns their ids, in order.
    QList<qint64> addHolidays(const QList<Holiday> &holidays);
    // Those of holidays not stored yet: no stored holiday has the same start,
    // end and name.
    QList<Holiday> unstored(const QList<Holiday> &holidays) const;

    // Special dates sorted by date.
    QList<SpecialDate> specialDates() const;
    qint64 addSpecialDate(const SpecialDate &special);
    void changeSpecialDate(const SpecialDate &special);
    void removeSpecialDate(qint64 id);

    // The first stored holiday that covers date.
    std::optional<Holiday> holidayOn(const QDate &date) const;
    // A holiday wins over a special date on the same day.
    CalendarDay dayOn(const QDate &date) const;
    // The row of the day table that rings on date: none (empty) on a holiday,
    // the special day's row on a special date, else the weekday's name.
    QString timetableFor(const QDate &date) const;

    // The rows of the day table that are not one of the seven weekdays, in
    // the order they were added.
    QStringList specialTimetables() const;
    // A new special day's row with every time unused. The name is trimmed;
    // it may not be empty, a weekday's name or a row's name already.
    void addSpecialTimetable(const QString &name);
    // Renames a special day's row; its special dates follow it.
    void renameSpecialTimetable(const QString &from, const QString &to);
    // Deletes a special day's row and its special dates.
    void removeSpecialTimetable(const QString &name);

    // A date as the user types it, "YYYY-MM-DD"; a text that names no day
    // of the calendar ("2026-02-30") throws VelorinError.
    static QDate parseDate(const QString &text);

signals:
    // A holiday, a special date or a special day's row was stored, changed
    // or deleted.
    void changed();

private:
    void checkHoliday(const Holiday &holiday) const;
    void checkSpecialDate(const SpecialDate &special) const;
    QString checkedNewTimetableName(const QString &name) const;
    QString checkedSpecialTimetable(const QString &name) const;

    CalendarTables m_tables;
};
