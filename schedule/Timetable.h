#pragma once

#include "core/ControlModel.h"
#include "store/Schema.h"

#include <QObject>
#include <QString>
#include <QStringList>

class ClockTick;
class StartupLoad;
class Store;

// The timetable page's logic: the 36 bell times of one weekday at a time
// (the shown day, a copy of that day's row apart from today's row, which the
// dispatch compares with), the day list, saving, the weekend switch, and
// copying the shown times to every day or clearing every day.
//
// A day text that names no day shows empty fields that take no typing, and
// saving and copying then store nothing: a nameless row is never created and
// no day is overwritten with empty texts.
class Timetable : public QObject
{
    Q_OBJECT
public:
    using BellKind = Schema::BellKind;

    Timetable(ControlModel &controls, Store &store, ClockTick &clockTick,
              QObject *parent = nullptr);

    // Start-up load: the day list on today with today's row shown, and the
    // weekend switch from its flag.
    void registerStartupSteps(StartupLoad &load);

    // The page was opened: today is shown afresh, edits not saved are dropped.
    void showToday();
    // Selects the day named by the day list's text as the shown day.
    void loadChosenDay();
    // "DEĞİŞKLİĞİ KAYDET": writes the shown day, then reselects today's row so
    // that a change to today rings from the next minute on.
    void saveEditedDay();
    // Stores cpders at once.
    void toggleWeekendLessons();
    void copyToAllDays();
    void clearAllDays();

    // Whether the day text names a day; without one the fields are read-only.
    bool hasShownDay() const;

    // The fields that can never ring (neither "00:00".."23:59" nor "xx:xx"),
    // as "<lesson>. Ders <bell>: "<text>"", in lesson order.
    QStringList fieldsThatNeverRing() const;
    static bool isRingableOrUnused(const QString &text);
    // "Öğrenci Giriş", "Öğretmen Giriş" or "Ders Çıkış".
    static QString kindCaption(BellKind kind);

    const Control &dayComboBox() const { return m_dayComboBox; }
    // The field of a lesson (1..12) and bell kind.
    const Control &lessonTimeEdit(int lesson, BellKind kind) const;
    const Control &timetableSaveButton() const { return m_timetableSaveButton; }
    const Control &weekendLessonsCheckBox() const { return m_weekendLessonsCheckBox; }
    const Control &copyToAllDaysButton() const { return m_copyToAllDaysButton; }
    const Control &clearAllDaysButton() const { return m_clearAllDaysButton; }

signals:
    // A day was selected (or none found): the fields show its times.
    void shownDayChanged();

private:
    void setDayText(const QString &day);
    void showFields();
    void takeFieldText(int slot);
    void reloadAfterStatements();
    bool noticeWithoutDay();

    ControlModel &m_controls;
    Store &m_store;
    ClockTick &m_clockTick;
    Control m_dayComboBox;
    Control m_timeEdits[Schema::SlotCount];
    Control m_timetableSaveButton;
    Control m_weekendLessonsCheckBox;
    Control m_copyToAllDaysButton;
    Control m_clearAllDaysButton;
    // Set while the program itself fills the day list or the fields, so that
    // only the user's typing counts as a change.
    bool m_programSets = false;
};
