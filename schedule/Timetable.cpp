#include "schedule/Timetable.h"

#include "core/IMessages.h"
#include "engine/ClockTick.h"
#include "store/Store.h"

#include <QRegularExpression>

namespace {

const QString Unused = QStringLiteral("xx:xx");
const QString CopyQuestion =
    QStringLiteral("Seçili güne ait saatler tüm günlere aktarılacak, emin misiniz?");
const QString ClearQuestion = QStringLiteral("Tüm günlerin saatleri silinecek, emin misiniz?");
const QString Cancelled = QStringLiteral("İşlem isteğiniz üzere iptal edildi.");
const QString Cleared = QStringLiteral("Bütün günlere ait saatler silindi.");
const QString ChooseDay = QStringLiteral("Önce listeden bir gün seçiniz.");
const QString NeverRings =
    QStringLiteral("Kaydedildi; ancak aşağıdaki saat girişleri hiçbir zaman çalmaz. Saati "
                   "00:00 ile 23:59 arasında, kullanılmayan saati xx:xx şeklinde giriniz.\n\n");

constexpr Schema::BellKind Kinds[] = {Schema::BellKind::StudentEntry,
                                      Schema::BellKind::TeacherEntry, Schema::BellKind::LessonExit};

// The rows of the seven weekdays: copying and clearing leave the special
// days' rows as they are. The day names follow as bound values.
QString weekdayRows()
{
    return QStringLiteral(" WHERE %1 IN (?, ?, ?, ?, ?, ?, ?)")
        .arg(Schema::quoted(Schema::DayTable));
}

QVariantList weekdayNames()
{
    QVariantList names;
    for (const QString &day : Schema::dayNames())
        names << day;
    return names;
}

// "UPDATE gunler SET <nine slot columns of one quarter> = ?" for lessons
// 3q+1..3q+3, on one day's row or on the seven weekdays' rows.
QString quarterStatement(int quarter, bool oneDay)
{
    QStringList sets;
    for (int slot = quarter * 9; slot < quarter * 9 + 9; ++slot)
        sets << Schema::quoted(Schema::slotColumns().at(slot)) + QStringLiteral(" = ?");
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(Schema::DayTable, sets.join(", "));
    if (oneDay)
        sql += QStringLiteral(" WHERE %1 = ?").arg(Schema::quoted(Schema::DayTable));
    else
        sql += weekdayRows();
    return sql;
}

QVariantList nineUnused()
{
    QVariantList values;
    for (int i = 0; i < 9; ++i)
        values << Unused;
    return values;
}

} // namespace

Timetable::Timetable(Store &store, ClockTick &clockTick, IMessages &messages, QObject *parent)
    : QObject(parent), m_store(store), m_clockTick(clockTick), m_messages(messages)
{
}

void Timetable::loadWeekendLessons()
{
    m_weekendLessons = m_store.settings().weekendLessons;
    emit weekendLessonsChanged(m_weekendLessons);
}

bool Timetable::hasShownDay() const
{
    Dataset &day = m_store.editedDayRow();
    return day.isOpen() && !day.isEmpty();
}

void Timetable::showToday()
{
    m_chosenDay = m_clockTick.todayName();
    loadChosenDay();
}

void Timetable::chooseDay(const QString &text)
{
    if (text == m_chosenDay)
        return;
    m_chosenDay = text;
    loadChosenDay();
}

void Timetable::loadChosenDay()
{
    // Whatever happens to the select, the times are those the shown day now holds.
    try {
        m_store.selectDayRow(m_store.editedDayRow(), m_chosenDay);
    } catch (...) {
        readShownDay();
        throw;
    }
    readShownDay();
}

void Timetable::readShownDay()
{
    const Dataset &day = m_store.editedDayRow();
    for (int slot = 0; slot < Schema::SlotCount; ++slot)
        m_shownDay.times[slot] = day.value(Schema::slotColumns().at(slot));
    emit shownDayChanged();
}

void Timetable::setTime(int lesson, BellKind kind, const QString &text)
{
    const int slot = TimetableDay::slotOf(qBound(1, lesson, Schema::LessonCount), kind);
    if (!hasShownDay()) {
        // Nothing to type into: the times stay empty.
        emit shownDayChanged();
        return;
    }
    m_shownDay.times[slot] = text;
    m_store.editedDayRow().setValue(Schema::slotColumns().at(slot), text);
}

bool Timetable::noticeWithoutDay()
{
    if (hasShownDay())
        return false;
    m_messages.notice(ChooseDay);
    return true;
}

void Timetable::saveEditedDay()
{
    if (noticeWithoutDay())
        return;
    Dataset &day = m_store.editedDayRow();
    day.edit();
    m_store.post(day);
    m_clockTick.selectTodayRow();
    const QStringList never = fieldsThatNeverRing();
    if (!never.isEmpty())
        m_messages.notice(NeverRings + never.join('\n'));
}

void Timetable::toggleWeekendLessons()
{
    // The switch flips even when the flag cannot be written; the flag is
    // toggled from what is stored.
    m_weekendLessons = !m_weekendLessons;
    emit weekendLessonsChanged(m_weekendLessons);
    Settings settings = m_store.settings();
    settings.weekendLessons = !settings.weekendLessons;
    m_store.save(settings);
}

void Timetable::copyToAllDays()
{
    if (noticeWithoutDay())
        return;
    if (!m_messages.questionDefaultNo(CopyQuestion)) {
        m_messages.notice(Cancelled);
        return;
    }
    // The copied times, as typed: what cannot ring now cannot ring on any day.
    const QStringList never = fieldsThatNeverRing();
    // Every value is bound, so whatever was typed into a field is stored as
    // typed and never becomes part of a statement.
    for (int slot = 0; slot < Schema::SlotCount; ++slot) {
        m_store.executeStatement(
            QStringLiteral("UPDATE %1 SET %2 = ?")
                    .arg(Schema::DayTable, Schema::quoted(Schema::slotColumns().at(slot))) +
                weekdayRows(),
            QVariantList{m_shownDay.times[slot]} + weekdayNames());
    }
    if (!m_weekendLessons) {
        // After the copy, so the weekend ends empty whichever day was the source.
        for (const QString &weekendDay : {Schema::dayName(6), Schema::dayName(7)}) {
            for (int quarter = 0; quarter < 4; ++quarter)
                m_store.executeStatement(quarterStatement(quarter, true), nineUnused()
                                                                              << weekendDay);
        }
    }
    reloadAfterStatements();
    if (!never.isEmpty())
        m_messages.notice(NeverRings + never.join('\n'));
}

void Timetable::clearAllDays()
{
    if (!m_messages.questionDefaultNo(ClearQuestion)) {
        m_messages.notice(Cancelled);
        return;
    }
    for (int quarter = 0; quarter < 4; ++quarter)
        m_store.executeStatement(quarterStatement(quarter, false), nineUnused() + weekdayNames());
    m_messages.notice(Cleared);
    reloadAfterStatements();
}

void Timetable::reloadAfterStatements()
{
    showToday();
    m_clockTick.selectTodayRow();
}

bool Timetable::isRingableOrUnused(const QString &text)
{
    static const QRegularExpression time(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    return text == Unused || time.match(text).hasMatch();
}

QString Timetable::kindCaption(BellKind kind)
{
    switch (kind) {
    case BellKind::StudentEntry:
        return QStringLiteral("Öğrenci Giriş");
    case BellKind::TeacherEntry:
        return QStringLiteral("Öğretmen Giriş");
    case BellKind::LessonExit:
        break;
    }
    return QStringLiteral("Ders Çıkış");
}

QStringList Timetable::fieldsThatNeverRing() const
{
    QStringList never;
    for (int lesson = 1; lesson <= Schema::LessonCount; ++lesson) {
        for (BellKind kind : Kinds) {
            const QString &text = time(lesson, kind);
            if (!isRingableOrUnused(text))
                never << QStringLiteral("%1. Ders %2: \"%3\"")
                             .arg(lesson)
                             .arg(kindCaption(kind), text);
        }
    }
    return never;
}
