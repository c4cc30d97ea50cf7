/*
 * Checks calendar edits and applies them to CalendarTables, reading the stored rows afresh on
 * every call. Each change validates its input and throws VelorinError before anything is written,
 * then calls the tables, and emits changed() only once the write succeeded. Days are resolved in a
 * fixed order: a covering holiday, then a special date, then the weekday's row. National holidays
 * that are missing from the store go through addHolidays, the same path as holidays read from a
 * file.
 */
#include "schedule/SchoolCalendar.h"

#include "core/Errors.h"
#include "schedule/NationalHolidays.h"
#include "store/Schema.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

QString shown(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

VelorinError invalidDate()
{
    return VelorinError(QStringLiteral("Tarih geçersiz."));
}

} // namespace

SchoolCalendar::SchoolCalendar(Store &store, QObject *parent) : QObject(parent), m_tables(store) {}

QDate SchoolCalendar::parseDate(const QString &text)
{
    // The anchored pattern turns away forms such as "2026-2-5" that fromString might still accept.
    // An impossible day such as "2026-02-30" fails isValid instead, and both raise the same error
    // quoting the untrimmed text.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString trimmed = text.trimmed();
    const QDate date = form.match(trimmed).hasMatch()
                           ? QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"))
                           : QDate();
    if (!date.isValid())
        throw VelorinError(
            QStringLiteral("Tarih geçersiz: \"%1\". Tarihi YYYY-AA-GG biçiminde, takvimde olan "
                           "bir gün olarak giriniz.")
                .arg(text));
    return date;
}

QList<Holiday> SchoolCalendar::holidays() const
{
    QList<Holiday> list = m_tables.holidays();
    // A stable sort keeps the store's order among holidays that share a start, so holidayOn's
    // "first" is well defined.
    std::stable_sort(list.begin(), list.end(),
                     [](const Holiday &a, const Holiday &b) { return a.start < b.start; });
    return list;
}

void SchoolCalendar::checkHoliday(const Holiday &holiday) const
{
    if (!holiday.start.isValid() || !holiday.end.isValid())
        throw invalidDate();
    if (holiday.end < holiday.start)
        throw VelorinError(QStringLiteral("Tatilin bitişi başlangıcından önce olamaz."));
    if (holiday.name.trimmed().isEmpty())
        throw VelorinError(QStringLiteral("Tatilin adı boş olamaz."));
}

qint64 SchoolCalendar::addHoliday(const Holiday &holiday)
{
    // value(0, -1) reads the single id without indexing an empty list.
    return addHolidays({holiday}).value(0, -1);
}

QList<qint64> SchoolCalendar::addHolidays(const QList<Holiday> &holidays)
{
    QList<Holiday> checked;
    // Each holiday is copied so trimming leaves the caller's list untouched. Every entry is
    // checked before the store is called, so one bad entry stores none.
    for (Holiday h : holidays) {
        checkHoliday(h);
        h.name = h.name.trimmed();
        checked.append(h);
    }
    // Empty input returns without writing anything or emitting changed().
    if (checked.isEmpty())
        return {};
    const QList<qint64> ids = m_tables.addHolidays(checked);
    emit changed();
    return ids;
}

QList<Holiday> SchoolCalendar::unstored(const QList<Holiday> &holidays) const
{
    const QList<Holiday> stored = m_tables.holidays();
    QList<Holiday> missing;
    for (const Holiday &h : holidays) {
        const bool there = std::any_of(stored.begin(), stored.end(), [&h](const Holiday &s) {
            // Only the candidate's name is trimmed, and stored names are compared as they are.
            return s.start == h.start && s.end == h.end && s.name == h.name.trimmed();
        });
        if (!there)
            missing.append(h);
    }
    return missing;
}

void SchoolCalendar::changeHoliday(const Holiday &holiday)
{
    checkHoliday(holiday);
    Holiday h = holiday;
    h.name = h.name.trimmed();
    if (!m_tables.changeHoliday(h))
        throw VelorinError(QStringLiteral("Tatil bulunamadı; silinmiş olabilir."));
    emit changed();
}

void SchoolCalendar::removeHoliday(qint64 id)
{
    if (!m_tables.removeHoliday(id))
        throw VelorinError(QStringLiteral("Tatil bulunamadı; silinmiş olabilir."));
    emit changed();
}

int SchoolCalendar::addNationalHolidays(const QDate &inSchoolYear)
{
    const QList<Holiday> stored = m_tables.holidays();
    QList<Holiday> missing;
    for (const Holiday &h : nationalHolidays(inSchoolYear)) {
        const bool there = std::any_of(stored.begin(), stored.end(), [&h](const Holiday &s) {
            // The match uses start and name only, unlike unstored(). A stored holiday with the
            // same start and name but a different end still counts as present.
            return s.start == h.start && s.name == h.name;
        });
        if (!there)
            missing.append(h);
    }
    // Because addHolidays throws on a failure, the count is returned only after every missing
    // holiday was stored.
    addHolidays(missing);
    return int(missing.size());
}

QList<SpecialDate> SchoolCalendar::specialDates() const
{
    QList<SpecialDate> list = m_tables.specialDates();
    std::stable_sort(list.begin(), list.end(),
                     [](const SpecialDate &a, const SpecialDate &b) { return a.date < b.date; });
    return list;
}

void SchoolCalendar::checkSpecialDate(const SpecialDate &special) const
{
    if (!special.date.isValid())
        throw invalidDate();
    // The named row may be any row of the day table, a weekday or a special day.
    if (!m_tables.dayRowNames().contains(special.timetable))
        throw VelorinError(
            QStringLiteral("\"%1\" adlı bir ders saati çizelgesi yok.").arg(special.timetable));
    for (const SpecialDate &other : m_tables.specialDates()) {
        // Skipping the same id lets a change keep its own date. addSpecialDate sets the id to -1,
        // so a new date clashes with any stored entry on that day.
        if (other.date == special.date && other.id != special.id)
            throw VelorinError(QStringLiteral("%1 tarihine zaten \"%2\" verilmiş; bir güne tek "
                                              "bir özel gün verilebilir.")
                                   .arg(shown(special.date), other.timetable));
    }
}

qint64 SchoolCalendar::addSpecialDate(const SpecialDate &special)
{
    SpecialDate s = special;
    s.id = -1;
    checkSpecialDate(s);
    const qint64 id = m_tables.addSpecialDate(s);
    emit changed();
    return id;
}

void SchoolCalendar::changeSpecialDate(const SpecialDate &special)
{
    checkSpecialDate(special);
    if (!m_tables.changeSpecialDate(special))
        throw VelorinError(QStringLiteral("Özel gün bulunamadı; silinmiş olabilir."));
    emit changed();
}

void SchoolCalendar::removeSpecialDate(qint64 id)
{
    if (!m_tables.removeSpecialDate(id))
        throw VelorinError(QStringLiteral("Özel gün bulunamadı; silinmiş olabilir."));
    emit changed();
}

std::optional<Holiday> SchoolCalendar::holidayOn(const QDate &date) const
{
    for (const Holiday &h : holidays()) {
        // Holidays with an invalid bound are skipped. Among overlapping ranges, the one with the
        // earliest start wins, since holidays() is sorted by start.
        if (h.start.isValid() && h.end.isValid() && h.start <= date && date <= h.end)
            return h;
    }
    return std::nullopt;
}

CalendarDay SchoolCalendar::dayOn(const QDate &date) const
{
    // The holiday is tested first, so it overrides a special date on the same day.
    if (const auto holiday = holidayOn(date))
        return {DayKind::Holiday, holiday->name};
    for (const SpecialDate &s : m_tables.specialDates()) {
        if (s.date == date)
            return {DayKind::Special, s.timetable};
    }
    return {};
}

QString SchoolCalendar::timetableFor(const QDate &date) const
{
    const CalendarDay day = dayOn(date);
    switch (day.kind) {
    case DayKind::Holiday:
        return {};
    case DayKind::Special:
        return day.name;
    case DayKind::Ordinary:
        break;
    }
    // QDate::dayOfWeek runs from 1 for Monday to 7 for Sunday.
    return Schema::dayName(date.dayOfWeek());
}

QStringList SchoolCalendar::specialTimetables() const
{
    QStringList special;
    for (const QString &name : m_tables.dayRowNames()) {
        // The filter keeps the table's row order.
        if (!Schema::isDayName(name))
            special.append(name);
    }
    return special;
}

QString SchoolCalendar::checkedNewTimetableName(const QString &name) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw VelorinError(QStringLiteral("Özel günün adı boş olamaz."));
    if (Schema::isDayName(trimmed))
        throw VelorinError(
            QStringLiteral("\"%1\" bir haftanın günü; özel güne başka bir ad veriniz.")
                .arg(trimmed));
    if (m_tables.dayRowNames().contains(trimmed))
        throw VelorinError(QStringLiteral("\"%1\" adlı bir özel gün zaten var.").arg(trimmed));
    return trimmed;
}

QString SchoolCalendar::checkedSpecialTimetable(const QString &name) const
{
    // Weekday rows are refused here, so they can never be renamed or removed through this class.
    if (Schema::isDayName(name) || !m_tables.dayRowNames().contains(name))
        throw VelorinError(QStringLiteral("\"%1\" adlı bir özel gün yok.").arg(name));
    return name;
}

void SchoolCalendar::addSpecialTimetable(const QString &name)
{
    m_tables.addDayRow(checkedNewTimetableName(name));
    emit changed();
}

void SchoolCalendar::renameSpecialTimetable(const QString &from, const QString &to)
{
    checkedSpecialTimetable(from);
    const QString trimmed = to.trimmed();
    // An unchanged name returns early without emitting changed(). Otherwise
    // checkedNewTimetableName would reject the existing row as a duplicate.
    if (trimmed == from)
        return;
    m_tables.renameDayRow(from, checkedNewTimetableName(trimmed));
    emit changed();
}

void SchoolCalendar::removeSpecialTimetable(const QString &name)
{
    m_tables.removeDayRow(checkedSpecialTimetable(name));
    emit changed();
}
