#include "schedule/Timetable.h"

#include "core/Flags.h"
#include "core/StartupLoad.h"
#include "engine/ClockTick.h"
#include "store/Store.h"

#include <QRegularExpression>
#include <QScopedValueRollback>

namespace {

const QString WeekendColumn = QStringLiteral("cpders");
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

int slotOf(int lesson, Schema::BellKind kind)
{
    return (lesson - 1) * 3 + int(kind);
}

QString kindName(Schema::BellKind kind)
{
    switch (kind) {
    case Schema::BellKind::StudentEntry:
        return QStringLiteral("Student");
    case Schema::BellKind::TeacherEntry:
        return QStringLiteral("Teacher");
    case Schema::BellKind::LessonExit:
        break;
    }
    return QStringLiteral("Exit");
}

ControlState withText(const QString &text)
{
    ControlState state;
    state.text = text;
    return state;
}

// "UPDATE gunler SET <nine slot columns of one quarter> = ?" for lessons
// 3q+1..3q+3, with an optional row condition on the day name.
QString quarterStatement(int quarter, bool oneDay)
{
    QStringList sets;
    for (int slot = quarter * 9; slot < quarter * 9 + 9; ++slot)
        sets << Schema::quoted(Schema::slotColumns().at(slot)) + QStringLiteral(" = ?");
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(Schema::DayTable, sets.join(", "));
    if (oneDay)
        sql += QStringLiteral(" WHERE %1 = ?").arg(Schema::quoted(Schema::DayTable));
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

Timetable::Timetable(ControlModel &controls, Store &store, ClockTick &clockTick, QObject *parent)
    : QObject(parent), m_controls(controls), m_store(store), m_clockTick(clockTick)
{
    m_dayComboBox = controls.declare(QStringLiteral("dayComboBox"));
    for (int lesson = 1; lesson <= Schema::LessonCount; ++lesson) {
        for (BellKind kind : Kinds) {
            const int slot = slotOf(lesson, kind);
            m_timeEdits[slot] = controls.declare(
                QStringLiteral("lesson%1%2TimeEdit").arg(lesson).arg(kindName(kind)));
            controls.onTextChanged(m_timeEdits[slot], [this, slot] { takeFieldText(slot); });
        }
    }
    m_timetableSaveButton = controls.declare(QStringLiteral("timetableSaveButton"),
                                             withText(QStringLiteral("DEĞİŞKLİĞİ KAYDET")));
    m_weekendLessonsCheckBox =
        controls.declare(QStringLiteral("weekendLessonsCheckBox"),
                         withText(QStringLiteral("Cumartesi - Pazar  Ders Var")));
    m_copyToAllDaysButton = controls.declare(QStringLiteral("copyToAllDaysButton"),
                                             withText(QStringLiteral("SAATLERİ  GÜNLERE AKTAR")));
    m_clearAllDaysButton = controls.declare(QStringLiteral("clearAllDaysButton"),
                                            withText(QStringLiteral("TÜM GÜNLERİ SİL")));

    controls.onTextChanged(m_dayComboBox, [this] {
        if (!m_programSets)
            loadChosenDay();
    });
    controls.onClick(m_timetableSaveButton, [this] { saveEditedDay(); });
    controls.onClick(m_weekendLessonsCheckBox, [this] { toggleWeekendLessons(); });
    controls.onClick(m_copyToAllDaysButton, [this] { copyToAllDays(); });
    controls.onClick(m_clearAllDaysButton, [this] { clearAllDays(); });
}

void Timetable::registerStartupSteps(StartupLoad &load)
{
    load.addStep(18, QStringLiteral("timetable page's day"), [this] { showToday(); });
    load.addStep(18, QStringLiteral("weekend switch"), [this] {
        m_controls.setChecked(m_weekendLessonsCheckBox, isOn(m_store.setting(WeekendColumn)));
    });
}

const Control &Timetable::lessonTimeEdit(int lesson, BellKind kind) const
{
    return m_timeEdits[slotOf(qBound(1, lesson, Schema::LessonCount), kind)];
}

bool Timetable::hasShownDay() const
{
    Dataset &day = m_store.editedDayRow();
    return day.isOpen() && !day.isEmpty();
}

void Timetable::setDayText(const QString &day)
{
    const QScopedValueRollback<bool> programSets(m_programSets, true);
    m_controls.setText(m_dayComboBox, day);
}

void Timetable::showToday()
{
    setDayText(m_clockTick.todayName());
    loadChosenDay();
}

void Timetable::loadChosenDay()
{
    // Whatever happens to the select, the fields show what the shown day now holds.
    try {
        m_store.selectDayRow(m_store.editedDayRow(), m_controls.text(m_dayComboBox));
    } catch (...) {
        showFields();
        throw;
    }
    showFields();
}

void Timetable::showFields()
{
    const QScopedValueRollback<bool> programSets(m_programSets, true);
    const Dataset &day = m_store.editedDayRow();
    for (int slot = 0; slot < Schema::SlotCount; ++slot)
        m_controls.setText(m_timeEdits[slot], day.value(Schema::slotColumns().at(slot)));
    emit shownDayChanged();
}

void Timetable::takeFieldText(int slot)
{
    if (m_programSets)
        return;
    if (!hasShownDay()) {
        // Nothing to type into: the field stays empty.
        const QScopedValueRollback<bool> programSets(m_programSets, true);
        m_controls.setText(m_timeEdits[slot], QString());
        return;
    }
    m_store.editedDayRow().setValue(Schema::slotColumns().at(slot),
                                    m_controls.text(m_timeEdits[slot]));
}

bool Timetable::noticeWithoutDay()
{
    if (hasShownDay())
        return false;
    m_controls.messages().notice(ChooseDay);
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
        m_controls.messages().notice(NeverRings + never.join('\n'));
}

void Timetable::toggleWeekendLessons()
{
    m_store.saveSetting(WeekendColumn, toggled(m_store.setting(WeekendColumn)));
}

void Timetable::copyToAllDays()
{
    if (noticeWithoutDay())
        return;
    IMessages &messages = m_controls.messages();
    if (!messages.question(CopyQuestion)) {
        messages.notice(Cancelled);
        return;
    }
    const bool weekendLessons = m_controls.isChecked(m_weekendLessonsCheckBox);
    // Every value is bound, so whatever was typed into a field is stored as
    // typed and never becomes part of a statement.
    for (int slot = 0; slot < Schema::SlotCount; ++slot) {
        m_store.executeStatement(
            QStringLiteral("UPDATE %1 SET %2 = ?")
                .arg(Schema::DayTable, Schema::quoted(Schema::slotColumns().at(slot))),
            {m_controls.text(m_timeEdits[slot])});
    }
    if (!weekendLessons) {
        // After the copy, so the weekend ends empty whichever day was the source.
        for (const QString &weekendDay : {Schema::dayName(6), Schema::dayName(7)}) {
            for (int quarter = 0; quarter < 4; ++quarter)
                m_store.executeStatement(quarterStatement(quarter, true), nineUnused()
                                                                              << weekendDay);
        }
    }
    reloadAfterStatements();
}

void Timetable::clearAllDays()
{
    IMessages &messages = m_controls.messages();
    if (!messages.question(ClearQuestion)) {
        messages.notice(Cancelled);
        return;
    }
    for (int quarter = 0; quarter < 4; ++quarter)
        m_store.executeStatement(quarterStatement(quarter, false), nineUnused());
    messages.notice(Cleared);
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
            const QString text = m_controls.text(lessonTimeEdit(lesson, kind));
            if (!isRingableOrUnused(text))
                never << QStringLiteral("%1. Ders %2: \"%3\"")
                             .arg(lesson)
                             .arg(kindCaption(kind), text);
        }
    }
    return never;
}
