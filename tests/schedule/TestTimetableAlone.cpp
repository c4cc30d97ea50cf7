// The timetable on its own: a real store in a fresh folder, a fake clock and
// recorded boxes, no program around it. Choosing and showing a day, typed
// times that can never ring, saving, the weekend switch, copying (onto the
// source day too) and clearing, and a store that fails halfway.

#include "FakeClock.h"
#include "FakeMessages.h"
#include "TempFolder.h"

#include "core/Errors.h"
#include "engine/ClockTick.h"
#include "schedule/Timetable.h"
#include "store/Store.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using BellKind = Schema::BellKind;

// Monday at 07:00 in UTC, the fake clock's start for every test here.
const QDateTime MondayMorning(QDate(2024, 9, 9), QTime(7, 0), Qt::UTC);

// All 36 fields unused, which is what clearing leaves and what weekend days get when weekend
// lessons are off.
const QStringList Unused = QStringList(36, QStringLiteral("xx:xx"));

} // namespace

// Builds only the store, the clock tick and the timetable, so calls reach the Timetable directly
// and its exceptions are not caught for the test.
class TestTimetableAlone : public QObject
{
    Q_OBJECT

    struct Parts
    {
        // The members are destroyed in reverse order: the timetable first, then clockTick, then
        // store, then the folder. Each one goes before the parts it holds references to.
        TempFolder folder;
        FakeClock clock{MondayMorning};
        FakeMessages messages;
        std::unique_ptr<Store> store;
        std::unique_ptr<ClockTick> clockTick;
        // Stays null until start() runs, so tests that change the database first must call start()
        // afterwards.
        std::unique_ptr<Timetable> timetable;
    };
    // Recreated by init for each test and reset in cleanup, so every test gets a fresh folder and
    // database.
    std::unique_ptr<Parts> p;

    Timetable &timetable() { return *p->timetable; }
    // Builds the timetable on the folder's store and runs its start-up steps.
    void start()
    {
        p->store = std::make_unique<Store>(p->folder.path());
        p->store->openStore();
        p->clockTick = std::make_unique<ClockTick>(p->clock, p->clock, *p->store, p->messages);
        p->clockTick->selectTodayRow();
        p->timetable = std::make_unique<Timetable>(*p->store, *p->clockTick, p->messages);
        p->timetable->showToday();
        p->timetable->loadWeekendLessons();
        QCOMPARE(p->messages.errors, QStringList());
    }
    QStringList storedDay(const QString &day) { return p->folder.storedDay(day); }
    // Reads every day from the file into one map, so that a single comparison checks the whole
    // week.
    QMap<QString, QStringList> storedWeek()
    {
        QMap<QString, QStringList> week;
        for (const QString &day : Schema::dayNames())
            week[day] = storedDay(day);
        return week;
    }

private slots:
    void init()
    {
        p = std::make_unique<Parts>();
        // Copies a fresh database into the new folder. Without it, start() would open an empty
        // store.
        QVERIFY(p->folder.installDatabase());
    }
    void cleanup() { p.reset(); }

    void startShowsTodayAndTheWeekendFlag_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << "True" << true;
        QTest::newRow("off") << "False" << false;
        // Only the exact text "True" counts as on, so the lower-case "true" reads as off.
        QTest::newRow("anything else is off") << "true" << false;
    }
    void startShowsTodayAndTheWeekendFlag()
    {
        QFETCH(QString, flag);
        QFETCH(bool, on);
        QVERIFY(p->folder.sql(QStringLiteral("UPDATE calmasuresi SET cpders = '%1';").arg(flag)));
        start();
        QCOMPARE(timetable().chosenDay(), QStringLiteral("Pazartesi"));
        QVERIFY(timetable().hasShownDay());
        QCOMPARE(timetable().shownDay().toList(), storedDay("Pazartesi"));
        QCOMPARE(timetable().time(1, BellKind::StudentEntry), QStringLiteral("08:25"));
        // Lesson 12 is the last lesson and is unused as shipped.
        QCOMPARE(timetable().time(12, BellKind::LessonExit), QStringLiteral("xx:xx"));
        QCOMPARE(timetable().weekendLessons(), on);
    }

    void choosingADay()
    {
        QVERIFY(p->folder.sql("UPDATE gunler SET \"2dcikis\" = '10:05' WHERE gunler = 'Salı';"));
        start();
        QSignalSpy shown(&timetable(), &Timetable::shownDayChanged);
        timetable().chooseDay(QStringLiteral("Salı"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(timetable().time(2, BellKind::LessonExit), QStringLiteral("10:05"));
        // Choosing the day already shown must not reload or emit again.
        timetable().chooseDay(QStringLiteral("Salı")); // the same text: nothing to do
        QCOMPARE(shown.size(), 1);

        // Letter by letter, as typed into the day list: no day until the last.
        for (const QString &typed : {"C", "Cu", "Cum", "cuma", "Cuma "}) {
            timetable().chooseDay(typed);
            QVERIFY2(!timetable().hasShownDay(), qPrintable(typed));
            QCOMPARE(timetable().shownDay().toList(), QStringList(36, QString()));
        }
        // A time typed then is refused: the times are shown empty again.
        shown.clear();
        // Typed while no day is shown, the time is refused and the field is emitted empty.
        timetable().setTime(1, BellKind::StudentEntry, QStringLiteral("07:00"));
        QCOMPARE(timetable().time(1, BellKind::StudentEntry), QString());
        QCOMPARE(shown.size(), 1);
        timetable().chooseDay(QStringLiteral("Cuma"));
        QVERIFY(timetable().hasShownDay());
        QCOMPARE(timetable().shownDay().toList(), storedDay("Cuma"));
    }

    void savingStoresAsTypedAndNamesTimesThatNeverRing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warned");
        QTest::newRow("time") << "10:45" << false;
        QTest::newRow("midnight") << "00:00" << false;
        QTest::newRow("unused") << "xx:xx" << false;
        // Marked as warned: only the lower-case "xx:xx" counts as unused.
        QTest::newRow("unused in capitals") << "XX:XX" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("half typed") << "10:4 " << true;
        QTest::newRow("one-digit hour") << "9:45" << true;
        QTest::newRow("hour 24") << "24:00" << true;
        QTest::newRow("minute 60") << "10:60" << true;
        QTest::newRow("seconds") << "10:45:00" << true;
        QTest::newRow("statement") << "'; DROP TABLE gunler; --" << true;
    }
    void savingStoresAsTypedAndNamesTimesThatNeverRing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, warned);
        start();
        QMap<QString, QStringList> expected = storedWeek();
        timetable().setTime(4, BellKind::LessonExit, typed);
        // Before the save, today's row still has the shipped value for lesson 4's exit.
        QCOMPARE(p->store->todayRow().value("4dcikis"), QStringLiteral("11:40")); // not yet
        timetable().saveEditedDay();

        // Index 11 is lesson 4's exit: 3 × 3 + 2.
        expected["Pazartesi"][11] = typed;
        QCOMPARE(storedWeek(), expected);
        // Today's row is read again, so that the change rings from now on.
        QCOMPARE(p->store->todayRow().value("4dcikis"), typed);
        if (warned) {
            QCOMPARE(p->messages.notices.size(), 1);
            QVERIFY2(p->messages.notices.first().endsWith(
                         QStringLiteral("\n\n4. Ders Ders Çıkış: \"%1\"").arg(typed)),
                     qPrintable(p->messages.notices.first()));
        } else {
            QCOMPARE(p->messages.notices, QStringList());
        }
    }

    void everyTimeThatNeverRingsIsNamedInLessonOrder()
    {
        start();
        // The fields are set out of order on purpose. The list must still come back in lesson
        // order, and the valid "08:25" must not appear in it.
        timetable().setTime(12, BellKind::LessonExit, QStringLiteral("25:00"));
        timetable().setTime(1, BellKind::TeacherEntry, QStringLiteral("8:30"));
        timetable().setTime(1, BellKind::StudentEntry, QStringLiteral("08:25"));
        QCOMPARE(
            timetable().fieldsThatNeverRing(),
            (QStringList{"1. Ders Öğretmen Giriş: \"8:30\"", "12. Ders Ders Çıkış: \"25:00\""}));
    }

    void copyNamesTimesThatNeverRing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("warned");
        QTest::newRow("a time, copied") << "10:45" << true << false;
        QTest::newRow("one that never rings, copied") << "9:45" << true << true;
        QTest::newRow("one that never rings, not copied") << "9:45" << false << false;
    }
    void copyNamesTimesThatNeverRing()
    {
        // A copy spreads what cannot ring to every day: it says so, as a save
        // does, once the days are written.
        QFETCH(QString, typed);
        QFETCH(bool, confirmed);
        QFETCH(bool, warned);
        start();
        timetable().setTime(4, BellKind::LessonExit, typed);
        p->messages.answers << confirmed;
        timetable().copyToAllDays();
        const QString named = QStringLiteral("\n\n4. Ders Ders Çıkış: \"%1\"").arg(typed);
        // The label is escaped so that its quotes and dots match literally. The $ anchors the
        // match to the end of a notice.
        const QStringList warnings =
            p->messages.notices.filter(QRegularExpression(QRegularExpression::escape(named) + '$'));
        // When the copy is refused, the cancel notice is the only one and names no field.
        QCOMPARE(warnings.size(), warned ? 1 : 0);
        if (warned) {
            // A confirmed copy with a bad time shows the warning as its only notice, after writing
            // the days.
            QCOMPARE(p->messages.notices, warnings);
            QCOMPARE(storedDay("Salı").at(11), typed); // copied all the same
        }
    }

    void withoutADayNothingIsStored()
    {
        start();
        const QMap<QString, QStringList> before = storedWeek();
        timetable().chooseDay(QStringLiteral("Pazartesi "));
        timetable().saveEditedDay();
        timetable().copyToAllDays(); // asks nothing: no answer is queued
        QCOMPARE(p->messages.questions, QStringList());
        QCOMPARE(p->messages.notices,
                 QStringList(2, QStringLiteral("Önce listeden bir gün seçiniz.")));
        QCOMPARE(storedWeek(), before);
    }

    void weekendSwitchFlipsAndStoresAtOnce()
    {
        start();
        QSignalSpy switched(&timetable(), &Timetable::weekendLessonsChanged);
        timetable().toggleWeekendLessons();
        QVERIFY(timetable().weekendLessons());
        // A separate Store sees only what was written to the file. openStore is called again to
        // reread it after the second toggle.
        Store other(p->folder.path());
        other.openStore();
        QVERIFY(other.settings().weekendLessons);
        timetable().toggleWeekendLessons();
        QVERIFY(!timetable().weekendLessons());
        other.openStore();
        QVERIFY(!other.settings().weekendLessons);
        QCOMPARE(switched, (QList<QVariantList>{{true}, {false}}));
    }

    void copyReachesEveryDayTheSourceIncluded_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("weekendLessons");
        QTest::addColumn<bool>("edited");
        QTest::newRow("today as stored") << "Pazartesi" << false << false;
        QTest::newRow("today with an edit") << "Pazartesi" << false << true;
        QTest::newRow("another day with an edit") << "Perşembe" << false << true;
        QTest::newRow("weekend day, weekend lessons") << "Pazar" << true << true;
        QTest::newRow("weekend day, no weekend lessons") << "Pazar" << false << true;
    }
    void copyReachesEveryDayTheSourceIncluded()
    {
        QFETCH(QString, source);
        QFETCH(bool, weekendLessons);
        QFETCH(bool, edited);
        if (weekendLessons)
            QVERIFY(p->folder.sql("UPDATE calmasuresi SET cpders = 'True';"));
        start();
        timetable().chooseDay(source);
        // The source's fields are captured before the edit. The edit is then applied to this copy
        // at index 4, lesson 2's teacher entry.
        QStringList copied = timetable().shownDay().toList();
        if (edited) {
            timetable().setTime(2, BellKind::TeacherEntry, QStringLiteral("09:19"));
            copied[4] = QStringLiteral("09:19");
        }
        // The spy is created after the day is chosen, so it counts only the reload that the copy
        // causes.
        QSignalSpy shown(&timetable(), &Timetable::shownDayChanged);
        p->messages.answers << true;
        timetable().copyToAllDays();

        QCOMPARE(p->messages.questions,
                 QStringList{"Seçili güne ait saatler tüm günlere aktarılacak, emin misiniz?"});
        QCOMPARE(p->messages.notices, QStringList());
        for (const QString &day : Schema::dayNames()) {
            const bool weekend = day == "Cumartesi" || day == "Pazar";
            QCOMPARE(storedDay(day), weekend && !weekendLessons ? Unused : copied);
        }
        // Today (a Monday) is shown afresh, and rings from the copy.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(timetable().chosenDay(), QStringLiteral("Pazartesi"));
        QCOMPARE(timetable().shownDay().toList(), copied);
        // Today's row is reread after the copy, so the engine rings the copied values.
        QCOMPARE(p->store->todayRow().value("2dogretmen"), copied.at(4));
    }

    void clearLeavesEveryDayUnused()
    {
        start();
        timetable().chooseDay(QStringLiteral("Salı"));
        timetable().setTime(1, BellKind::StudentEntry, QStringLiteral("07:00"));
        p->messages.answers << true;
        timetable().clearAllDays();
        QCOMPARE(p->messages.questions,
                 QStringList{"Tüm günlerin saatleri silinecek, emin misiniz?"});
        QCOMPARE(p->messages.notices, QStringList{"Bütün günlere ait saatler silindi."});
        for (const QString &day : Schema::dayNames())
            QCOMPARE(storedDay(day), Unused);
        QCOMPARE(timetable().chosenDay(), QStringLiteral("Pazartesi"));
        QCOMPARE(timetable().shownDay().toList(), Unused);
        // Today's row is reread after clearing, so nothing is left to ring.
        QCOMPARE(p->store->todayRow().value("toplanma"), QStringLiteral("xx:xx"));
    }

    void answeredNoNothingChanges_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::newRow("copy") << true;
        QTest::newRow("clear") << false;
    }
    void answeredNoNothingChanges()
    {
        QFETCH(bool, copy);
        start();
        const QMap<QString, QStringList> before = storedWeek();
        timetable().setTime(1, BellKind::StudentEntry, QStringLiteral("07:00"));
        QSignalSpy shown(&timetable(), &Timetable::shownDayChanged);
        p->messages.answers << false;
        copy ? timetable().copyToAllDays() : timetable().clearAllDays();
        QCOMPARE(p->messages.notices, QStringList{"İşlem isteğiniz üzere iptal edildi."});
        QCOMPARE(storedWeek(), before);
        // With no chosen, the page is not reloaded, and the pending edit stays on it.
        QCOMPARE(shown.size(), 0);
        QCOMPARE(timetable().time(1, BellKind::StudentEntry), QStringLiteral("07:00"));
    }

    void failingStoreStopsAndShowsNothingNew()
    {
        start();
        timetable().chooseDay(QStringLiteral("Salı"));
        timetable().setTime(1, BellKind::StudentEntry, QStringLiteral("07:00"));
        QVERIFY(p->folder.sql("ALTER TABLE gunler RENAME TO eski;"));
        QSignalSpy shown(&timetable(), &Timetable::shownDayChanged);
        p->messages.answers << true;
        // With no guard around it, the store's failure reaches the caller as StoreError, from the
        // copy and from a later save.
        QVERIFY_THROWS_EXCEPTION(StoreError, timetable().copyToAllDays());
        QVERIFY_THROWS_EXCEPTION(StoreError, timetable().saveEditedDay());
        QCOMPARE(p->messages.notices, QStringList());
        QCOMPARE(shown.size(), 0);
        // After the failure the page keeps Tuesday chosen and its pending edit; nothing is
        // reloaded.
        QCOMPARE(timetable().chosenDay(), QStringLiteral("Salı"));
        QCOMPARE(timetable().time(1, BellKind::StudentEntry), QStringLiteral("07:00"));
    }
};

// Runs the tests without a GUI application, so no window system is needed.
QTEST_GUILESS_MAIN(TestTimetableAlone)
#include "TestTimetableAlone.moc"
