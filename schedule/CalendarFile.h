#pragma once

#include "store/CalendarTables.h"

#include <QByteArray>
#include <QDate>
#include <QList>

// Reads the all-day events of an iCalendar file (.ics) as holidays, for the
// user to confirm before they are stored. An event is all-day when its start
// is a date without a time; it ends the day before its exclusive end, and
// lasts one day without one. The summary is the holiday's name. Timed events
// are left out. A yearly recurring all-day event gives each of its days from
// today to two years after; an event that recurs otherwise is left out.
// Holidays come in file order (recurrences in date order), unstored (id -1).
//
// Throws VelorinError: "Dosya bir takvim dosyası değil." for text that is no
// calendar, "Dosyada tüm gün süren etkinlik yok." for one without all-day
// events.
QList<Holiday> holidaysFromCalendarFile(const QByteArray &content, const QDate &today);
