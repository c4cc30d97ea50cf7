/*
 * Reads and writes the holiday and special-date tables and the rows of the day table through
 * positional SQL statements on the store's connection. Every statement goes through run, which
 * prepares, binds and executes, turning an engine error into a thrown StoreError. Reads build
 * their own forward-only query, and writes go inside Store::writeTransaction, as one statement
 * through writeOne or as several in one callback. Dates cross the boundary as ISO text.
 */
#include "store/CalendarTables.h"

#include "core/Errors.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace {

QString dateText(const QDate &date)
{
    // An invalid QDate gives an empty string here.
    return date.toString(Qt::ISODate);
}

QDate dateFrom(const QVariant &value)
{
    return QDate::fromString(value.toString(), Qt::ISODate);
}

StoreError writeFailed(const Store &store, const QString &why)
{
    // The message carries the store's file path, then the engine's text on a new line.
    return StoreError(QStringLiteral("Veritabanına yazılamadı: %1\n%2").arg(store.path(), why));
}

// Prepares, binds and runs one statement; throws with the engine's text.
QSqlQuery &run(QSqlQuery &q, const QString &sql, const QVariantList &values,
               const std::function<StoreError(const QString &)> &fail)
{
    // fail builds the exception, so readers and writers each choose their message; a prepare
    // failure throws before any value is bound.
    if (!q.prepare(sql))
        throw fail(q.lastError().text());
    // Values bind positionally, so their order must match the ? marks in sql.
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw fail(q.lastError().text());
    return q;
}

} // namespace

CalendarTables::CalendarTables(Store &store) : m_store(store) {}

int CalendarTables::writeOne(const QString &sql, const QVariantList &values, qint64 *insertedId)
{
    int affected = 0;
    // affected and insertedId are written by reference from inside the transaction; a failure
    // throws out of run, so writeOne then returns nothing.
    m_store.writeTransaction([&](QSqlQuery &q) {
        run(q, sql, values, [this](const QString &why) { return writeFailed(m_store, why); });
        affected = q.numRowsAffected();
        // Only addSpecialDate passes insertedId; the new rowid is read from the same query before
        // the transaction ends.
        if (insertedId)
            *insertedId = q.lastInsertId().toLongLong();
    });
    return affected;
}

QList<Holiday> CalendarTables::holidays() const
{
    // An open store without the calendar tables reads as an empty calendar instead of failing on a
    // missing table.
    if (m_store.isOpen() && !m_store.hasCalendarTables())
        return {};
    QSqlQuery q(m_store.database());
    // Forward-only has to be set before the query runs; the rows are read once, in order.
    q.setForwardOnly(true);
    run(q, QStringLiteral("SELECT rowid, baslangic, bitis, ad FROM tatiller ORDER BY rowid"), {},
        [](const QString &why) { return StoreError(why); });
    QList<Holiday> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), dateFrom(q.value(1)), dateFrom(q.value(2)),
                    q.value(3).toString()});
    return out;
}

qint64 CalendarTables::addHoliday(const Holiday &holiday)
{
    // value(0, -1) gives -1 if no id came back.
    return addHolidays({holiday}).value(0, -1);
}

QList<qint64> CalendarTables::addHolidays(const QList<Holiday> &holidays)
{
    QList<qint64> ids;
    const auto fail = [this](const QString &why) { return writeFailed(m_store, why); };
    // All inserts share one transaction and ids are appended in input order, so ids[i] belongs to
    // holidays[i]; an empty list runs no statement and returns no ids.
    m_store.writeTransaction([&](QSqlQuery &q) {
        for (const Holiday &h : holidays) {
            run(q, QStringLiteral("INSERT INTO tatiller (baslangic, bitis, ad) VALUES (?, ?, ?)"),
                {dateText(h.start), dateText(h.end), h.name}, fail);
            ids.append(q.lastInsertId().toLongLong());
        }
    });
    return ids;
}

bool CalendarTables::changeHoliday(const Holiday &holiday)
{
    // An id that is not stored, such as -1, changes 0 rows and gives false.
    return writeOne(QStringLiteral(
                        "UPDATE tatiller SET baslangic = ?, bitis = ?, ad = ? WHERE rowid = ?"),
                    {dateText(holiday.start), dateText(holiday.end), holiday.name, holiday.id}) > 0;
}

bool CalendarTables::removeHoliday(qint64 id)
{
    return writeOne(QStringLiteral("DELETE FROM tatiller WHERE rowid = ?"), {id}) > 0;
}

QList<SpecialDate> CalendarTables::specialDates() const
{
    if (m_store.isOpen() && !m_store.hasCalendarTables())
        return {};
    QSqlQuery q(m_store.database());
    q.setForwardOnly(true);
    run(q, QStringLiteral("SELECT rowid, tarih, gunler FROM ozelgunler ORDER BY rowid"), {},
        [](const QString &why) { return StoreError(why); });
    QList<SpecialDate> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), dateFrom(q.value(1)), q.value(2).toString()});
    return out;
}

qint64 CalendarTables::addSpecialDate(const SpecialDate &special)
{
    qint64 id = -1;
    writeOne(QStringLiteral("INSERT INTO ozelgunler (tarih, gunler) VALUES (?, ?)"),
             {dateText(special.date), special.timetable}, &id);
    return id;
}

bool CalendarTables::changeSpecialDate(const SpecialDate &special)
{
    return writeOne(QStringLiteral("UPDATE ozelgunler SET tarih = ?, gunler = ? WHERE rowid = ?"),
                    {dateText(special.date), special.timetable, special.id}) > 0;
}

bool CalendarTables::removeSpecialDate(qint64 id)
{
    return writeOne(QStringLiteral("DELETE FROM ozelgunler WHERE rowid = ?"), {id}) > 0;
}

QStringList CalendarTables::dayRowNames() const
{
    QSqlQuery q(m_store.database());
    q.setForwardOnly(true);
    run(q, QStringLiteral("SELECT gunler FROM gunler ORDER BY rowid"), {},
        [](const QString &why) { return StoreError(why); });
    QStringList out;
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}

void CalendarTables::addDayRow(const QString &name)
{
    // The key column has the day table's own name; with the slots the list holds 37 columns, each
    // with one mark and one value.
    QStringList columns{Schema::quoted(Schema::DayTable)};
    QStringList marks{QStringLiteral("?")};
    QVariantList values{name};
    for (const QString &slot : Schema::slotColumns()) {
        columns << Schema::quoted(slot);
        marks << QStringLiteral("?");
        values << QStringLiteral("xx:xx");
    }
    // Only Schema's column names are spliced into the SQL text; the row's name goes in as a bound
    // value.
    writeOne(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(Schema::DayTable, columns.join(QStringLiteral(", ")),
                      marks.join(QStringLiteral(", "))),
             values);
}

void CalendarTables::renameDayRow(const QString &from, const QString &to)
{
    const auto fail = [this](const QString &why) { return writeFailed(m_store, why); };
    m_store.writeTransaction([&](QSqlQuery &q) {
        // The day row and every special date naming it are renamed in the same writeTransaction
        // call.
        run(q, QStringLiteral("UPDATE gunler SET gunler = ? WHERE gunler = ?"), {to, from}, fail);
        run(q, QStringLiteral("UPDATE ozelgunler SET gunler = ? WHERE gunler = ?"), {to, from},
            fail);
    });
}

void CalendarTables::removeDayRow(const QString &name)
{
    const auto fail = [this](const QString &why) { return writeFailed(m_store, why); };
    m_store.writeTransaction([&](QSqlQuery &q) {
        // Special dates pointing at the row are deleted in the same transaction as the row itself.
        run(q, QStringLiteral("DELETE FROM ozelgunler WHERE gunler = ?"), {name}, fail);
        run(q, QStringLiteral("DELETE FROM gunler WHERE gunler = ?"), {name}, fail);
    });
}
