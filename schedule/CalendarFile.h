#pragma once

#include "store/CalendarTables.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <atomic>

// Reads the all-day events of an iCalendar file (.ics) as the holidays of one
// school year (1 September to 31 August), for the user to confirm before they
// are stored.
//
// An event is all-day when its start is a date without a time; it ends the
// day before its exclusive end (or lasts its DURATION), and one day without
// either. The summary is the holiday's name. Timed events and cancelled ones
// (STATUS:CANCELLED) are left out. A repeating event gives each of its days
// as libical's recurrence iterator reckons them from its RRULE, plus its
// RDATEs, less its EXDATEs and the instances that a RECURRENCE-ID event of the
// same UID replaces: a cancelled one removes that day only, a moved one gives
// its own day and name instead.
//
// The school year taken is the one nearest today's school year in which the
// file has a holiday (today's own when it has one; of two as near, the later;
// none further than five years away): a school calendar is made for one
// year, and the file of next year read in the summer gives next year. Every holiday that touches
// that school year is taken, also those already past, whole. An event longer than a school year is
// never a holiday (it would silence every bell): it is left out and named.
//
// A calendar file comes from anywhere, so what it may cost is bounded: the
// file's size, the iterator's steps over the whole file, and the holidays it
// may give one school year; a file beyond them is refused whole. The events
// are parsed one at a time, so memory follows what is kept, not the file.
// Holidays come in date order, each once, unstored (id -1).
struct CalendarFileHolidays
{
    // The first calendar year of the school year: 2026 for 2026-2027.
    int schoolYear = 0;
    QList<Holiday> holidays;
    // Events left out as longer than a school year, at their first days.
    QList<Holiday> tooLong;
};

namespace CalendarFileLimits {
// A school's calendar file is a few kilobytes; a personal one a few megabytes.
constexpr qint64 MaxFileBytes = 20 * 1024 * 1024;
// More than a school year has school days.
constexpr int MaxHolidays = 200;
// Recurrence iterator steps for a whole file: seconds of work at most.
constexpr qint64 MaxSteps = 200000;
// A holiday's name is cut to this many characters.
constexpr int MaxNameLength = 100;
} // namespace CalendarFileLimits

// The school year that date falls in, by its first calendar year.
int schoolYearOf(const QDate &date);
// "2026-2027".
QString schoolYearName(int schoolYear);

// Throws VelorinError: "Dosya bir takvim dosyası değil." for text that is no
// calendar, "Dosyada tüm gün süren etkinlik yok." for one without all-day
// events, a text naming the years looked at when none of them has a holiday
// (and no event is too long), and a text naming the limit a file passes.
// stop, when set from another thread, ends the work early with VelorinError.
CalendarFileHolidays holidaysFromCalendarFile(const QByteArray &content, const QDate &today,
                                              const std::atomic_bool *stop = nullptr);

// The same for the file at path, read up to the size limit; a file that
// cannot be read throws VelorinError naming it.
CalendarFileHolidays readCalendarFile(const QString &path, const QDate &today,
                                      const std::atomic_bool *stop = nullptr);
