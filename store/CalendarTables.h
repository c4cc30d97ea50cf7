#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Store;

// A holiday: no scheduled bell rings from start to end, both days included.
// id is the row's rowid in the store; -1 for one not stored yet.
struct Holiday
{
    qint64 id = -1;
    QDate start;
    QDate end;
    QString name;

    bool operator==(const Holiday &) const = default;
};

// A special date: on date, the day-table row named timetable rings instead
// of the weekday's. id as for Holiday.
struct SpecialDate
{
    qint64 id = -1;
    QDate date;
    QString timetable;

    bool operator==(const SpecialDate &) const = default;
};

// Typed access to the school calendar's tables and to the rows of the day
// table as a whole, on the store's connection. Dates are stored as
// "YYYY-MM-DD"; a stored text that is no date reads as an invalid QDate. A
// file without the calendar's tables (see Store::hasCalendarTables) reads as
// an empty calendar.
// Nothing is checked here beyond what the tables need: the caller refuses
// bad input before writing. Every write is one statement or one
// transaction with bound values; a failure throws StoreError and leaves the
// tables as they were.
class CalendarTables
{
public:
    explicit CalendarTables(Store &store);

    // In the order they were stored.
    QList<Holiday> holidays() const;
    // Returns the new row's id.
    qint64 addHoliday(const Holiday &holiday);
    // Adds all, in one transaction. Returns the new rows' ids.
    QList<qint64> addHolidays(const QList<Holiday> &holidays);
    // Writes the row holiday.id; false when there is no such row.
    bool changeHoliday(const Holiday &holiday);
    // False when there is no such row.
    bool removeHoliday(qint64 id);

    // In the order they were stored.
    QList<SpecialDate> specialDates() const;
    qint64 addSpecialDate(const SpecialDate &special);
    bool changeSpecialDate(const SpecialDate &special);
    bool removeSpecialDate(qint64 id);

    // The key of every row of the day table, in rowid order.
    QStringList dayRowNames() const;
    // A new row of the day table with every time unused ("xx:xx").
    void addDayRow(const QString &name);
    // Renames a row, its special dates with it, in one transaction.
    void renameDayRow(const QString &from, const QString &to);
    // Deletes a row and its special dates, in one transaction.
    void removeDayRow(const QString &name);

private:
    // Runs one writing statement; returns the rows it changed.
    int writeOne(const QString &sql, const QVariantList &values, qint64 *insertedId = nullptr);

    Store &m_store;
};
