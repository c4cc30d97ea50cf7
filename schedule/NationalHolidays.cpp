/*
 * Builds one school year's fixed-date national holidays from any date inside it. The calendar year
 * of its September start holds the October date, and the following calendar year holds the rest.
 */
#include "schedule/NationalHolidays.h"

QDate schoolYearStart(const QDate &date)
{
    // September to December belongs to the school year starting that year, and January to August
    // to the one before: 2026-03-10 gives 2025-09-01.
    const int year = date.month() >= 9 ? date.year() : date.year() - 1;
    return QDate(year, 9, 1);
}

QList<Holiday> nationalHolidays(const QDate &date)
{
    if (!date.isValid())
        return {};
    const int autumn = schoolYearStart(date).year();
    const int spring = autumn + 1;
    const auto day = [](int year, int month, int day, const char *name) {
        const QDate d(year, month, day);
        return Holiday{-1, d, d, QString::fromUtf8(name)};
    };
    // The afternoon off before 29 Ekim is left to the school: the day before
    // rings as on any other day.
    return {
        day(autumn, 10, 29, "29 Ekim Cumhuriyet Bayramı"),
        day(spring, 1, 1, "1 Ocak Yılbaşı"),
        day(spring, 4, 23, "23 Nisan Ulusal Egemenlik ve Çocuk Bayramı"),
        day(spring, 5, 1, "1 Mayıs Emek ve Dayanışma Günü"),
        day(spring, 5, 19, "19 Mayıs Atatürk'ü Anma, Gençlik ve Spor Bayramı"),
        day(spring, 7, 15, "15 Temmuz Demokrasi ve Millî Birlik Günü"),
        day(spring, 8, 30, "30 Ağustos Zafer Bayramı"),
    };
}
