/*
 * Builds the column-name lists of the day, settings and title tables once, on first use, as
 * function-local statics, and answers lookups against them. Weekday names and identifier quoting
 * are kept here too.
 */
#include "store/Schema.h"

namespace Schema {

QString slotColumn(int lesson, BellKind kind)
{
    switch (kind) {
    case BellKind::StudentEntry:
        // Lesson 2 gives "2dogrenci", "2dogretmen" and "2dcikis"; only lesson 1 has irregular
        // names.
        return lesson == 1 ? QStringLiteral("toplanma") : QStringLiteral("%1dogrenci").arg(lesson);
    case BellKind::TeacherEntry:
        return lesson == 1 ? QStringLiteral("1dogretm") : QStringLiteral("%1dogretmen").arg(lesson);
    case BellKind::LessonExit:
        return QStringLiteral("%1dcikis").arg(lesson);
    }
    // Reached only for a value outside the three enumerators; yields an empty name.
    return {};
}

const QStringList &slotColumns()
{
    static const QStringList columns = [] {
        QStringList c;
        // 12 lessons times three kinds gives the 36 columns of SlotCount.
        for (int lesson = 1; lesson <= LessonCount; ++lesson) {
            c << slotColumn(lesson, BellKind::StudentEntry)
              << slotColumn(lesson, BellKind::TeacherEntry)
              << slotColumn(lesson, BellKind::LessonExit);
        }
        return c;
    }();
    return columns;
}

const QStringList &dayColumns()
{
    static const QStringList columns = QStringList{DayTable} + slotColumns();
    return columns;
}

const QStringList &settingsColumns()
{
    static const QStringList columns = [] {
        // Twelve fixed names, then ten1 to ten11, then five more: 28 columns in all.
        QStringList c{"ogrzili",      "ogretzili", "derscikzili", "ogrgiris",
                      "ogretgiris",   "derscikis", "ogrgirses",   "ogretgirses",
                      "derscikisses", "istmars",   "tmuzikses",   "muzikcalsin"};
        for (int k = 1; k <= 11; ++k)
            c << QStringLiteral("ten%1").arg(k);
        c << "marsses"
          << "acilis"
          << "systray"
          << "cpders"
          << "anases";
        return c;
    }();
    return columns;
}

const QStringList &titleColumns()
{
    static const QStringList columns{TitleTable};
    return columns;
}

const QStringList &dayNames()
{
    static const QStringList names{QStringLiteral("Pazartesi"), QStringLiteral("Salı"),
                                   QStringLiteral("Çarşamba"),  QStringLiteral("Perşembe"),
                                   QStringLiteral("Cuma"),      QStringLiteral("Cumartesi"),
                                   QStringLiteral("Pazar")};
    return names;
}

QString dayName(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    // Example: 3 maps to index 2, "Çarşamba"; 0 or 8 gives an empty string.
    return dayNames().at(dayOfWeek - 1);
}

bool isDayName(const QString &name)
{
    return dayNames().contains(name, Qt::CaseInsensitive);
}

QString quoted(const QString &column)
{
    QString q = column;
    // Inner double quotes are doubled, so a"b becomes "a""b".
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

bool isColumnOf(const QString &table, const QString &column)
{
    const QStringList *list = nullptr;
    if (table.compare(DayTable, Qt::CaseInsensitive) == 0)
        list = &dayColumns();
    else if (table.compare(SettingsTable, Qt::CaseInsensitive) == 0)
        list = &settingsColumns();
    else if (table.compare(TitleTable, Qt::CaseInsensitive) == 0)
        list = &titleColumns();
    // An unknown table, the holiday and special-date tables among them, leaves list null and gives
    // false.
    return list && list->contains(column, Qt::CaseInsensitive);
}

} // namespace Schema
