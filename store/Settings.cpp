/*
 * Maps the typed Settings value to and from the settings row's column names. settingsColumns turns
 * each field into a (column, text) pair, writing flags as "True" or "False". settingsFrom builds a
 * Settings by asking a caller-supplied lookup for each column's text, and reads flags back through
 * isOn. Both walk the fields in the same order: three columns per bell, then the shared fields,
 * then the break flags. Because of that order, the lists from two Settings line up index by index.
 */
#include "store/SettingsColumns.h"

#include "core/Flags.h"

namespace {

QString flagText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// Entry b of each table names a column of bells[b], so the three tables must stay the same length
// and order as Settings::bells.
const char *const FileColumns[] = {"ogrzili", "ogretzili", "derscikzili"};
const char *const SecondsColumns[] = {"ogrgiris", "ogretgiris", "derscikis"};
const char *const VolumeColumns[] = {"ogrgirses", "ogretgirses", "derscikisses"};

} // namespace

QList<QPair<QString, QString>> settingsColumns(const Settings &s)
{
    QList<QPair<QString, QString>> columns;
    for (int b = 0; b < 3; ++b) {
        columns.append({QLatin1String(FileColumns[b]), s.bells[b].file});
        columns.append({QLatin1String(SecondsColumns[b]), s.bells[b].seconds});
        columns.append({QLatin1String(VolumeColumns[b]), s.bells[b].volume});
    }
    columns.append({QStringLiteral("istmars"), s.anthemFile});
    columns.append({QStringLiteral("tmuzikses"), s.breakVolume});
    columns.append({QStringLiteral("marsses"), s.rememberedEntry});
    columns.append({QStringLiteral("anases"), s.mainVolume});
    columns.append({QStringLiteral("muzikcalsin"), flagText(s.musicInBreaks)});
    // k runs from 1 to BreakCount, giving the columns ten1 to ten11. musicAfter(k) maps each k to
    // musicAfterBreak[k-1].
    for (int k = 1; k <= Settings::BreakCount; ++k)
        columns.append({QStringLiteral("ten%1").arg(k), flagText(s.musicAfter(k))});
    columns.append({QStringLiteral("acilis"), flagText(s.autostart)});
    columns.append({QStringLiteral("systray"), flagText(s.startHidden)});
    columns.append({QStringLiteral("cpders"), flagText(s.weekendLessons)});
    return columns;
}

// column is called once for every field, in the same order as settingsColumns lists them.
Settings settingsFrom(const std::function<QString(const QString &)> &column)
{
    Settings s;
    for (int b = 0; b < 3; ++b) {
        s.bells[b].file = column(QLatin1String(FileColumns[b]));
        s.bells[b].seconds = column(QLatin1String(SecondsColumns[b]));
        s.bells[b].volume = column(QLatin1String(VolumeColumns[b]));
    }
    s.anthemFile = column(QStringLiteral("istmars"));
    s.breakVolume = column(QStringLiteral("tmuzikses"));
    s.rememberedEntry = column(QStringLiteral("marsses"));
    s.mainVolume = column(QStringLiteral("anases"));
    s.musicInBreaks = isOn(column(QStringLiteral("muzikcalsin")));
    for (int k = 1; k <= Settings::BreakCount; ++k)
        s.musicAfter(k) = isOn(column(QStringLiteral("ten%1").arg(k)));
    s.autostart = isOn(column(QStringLiteral("acilis")));
    s.startHidden = isOn(column(QStringLiteral("systray")));
    s.weekendLessons = isOn(column(QStringLiteral("cpders")));
    return s;
}
