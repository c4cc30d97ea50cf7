#pragma once

#include "store/CalendarTables.h"

#include <QDate>
#include <QList>

// The school year that contains date: from 1 September to 31 August.
// Returns its first day.
QDate schoolYearStart(const QDate &date);

// The fixed-date national holidays of the school year that contains date,
// one day each, in date order, named as schools list them ("29 Ekim
// Cumhuriyet Bayramı"). Not stored: every id is -1.
QList<Holiday> nationalHolidays(const QDate &date);
