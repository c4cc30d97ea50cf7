#pragma once

#include <QString>
#include <QStringList>

// The fixed schema of gunsaat.mdb. Column names used in statements come only
// from these lists.
namespace Schema {

inline const QString DayTable = QStringLiteral("gunler");
inline const QString SettingsTable = QStringLiteral("calmasuresi");
inline const QString TitleTable = QStringLiteral("baslik");
// The school calendar: holidays (first and last day, name) and special
// dates (a date and the row of the day table that rings on it).
inline const QString HolidayTable = QStringLiteral("tatiller");
inline const QString SpecialDateTable = QStringLiteral("ozelgunler");

enum class BellKind
{
    StudentEntry,
    TeacherEntry,
    LessonExit
};

constexpr int LessonCount = 12;
constexpr int SlotCount = 36;

// The slot column of a lesson (1..12) and bell kind. Lesson 1 is named
// irregularly: "toplanma" (the assembly bell) and "1dogretm".
QString slotColumn(int lesson, BellKind kind);
// The 36 slot columns in lesson order: toplanma, 1dogretm, 1dcikis, 2dogrenci, ...
const QStringList &slotColumns();
// Columns of the day table: the key "gunler", then the 36 slots.
const QStringList &dayColumns();
// Columns of the settings row, in table order.
const QStringList &settingsColumns();
const QStringList &titleColumns();

// The seven day keys, Monday first.
const QStringList &dayNames();
// The Turkish name of a weekday, 1 = Monday ... 7 = Sunday (Qt::DayOfWeek).
QString dayName(int dayOfWeek);
// Whether a text is one of the seven day keys, in any letter case: such a
// name never belongs to a special day's row.
bool isDayName(const QString &name);

// Quotes a column name as an SQL identifier (names may start with a digit).
QString quoted(const QString &column);

// Whether a column belongs to the given table (case-insensitive).
bool isColumnOf(const QString &table, const QString &column);

} // namespace Schema
