// The timetable page's logic through the composed program: showing and
// saving a day, what a save does to today's bells, the weekend switch, copy
// to all days, clear all days, a day text that names no day, and the title.

#include "EngineFixture.h"

#include "core/Guard.h"
#include "schedule/SchoolCalendar.h"
#include "schedule/Timetable.h"
#include "schedule/TitleEditor.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <functional>

namespace {

using BellKind = Schema::BellKind;

// Fixed weekdays that tests start the fixture on, so that "today" is a known day of the week and a
// known row of the timetable.
const QDate Monday(2024, 9, 9);
const QDate Wednesday(2024, 9, 11);

QDateTime at(const QDate &day, const QTime &time)
{
    // The time is built in UTC, so the fake clock's value does not depend on the machine's local
    // time zone.
    return QDateTime(day, time, Qt::UTC);
}

// Monday to Friday as shipped.
const QStringList Weekday{"08:25", "08:30", "09:10", "09:18", "09:20", "10:00", "10:08", "10:10",
                          "10:50", "10:58", "11:00", "11:40", "12:28", "12:30", "13:10", "13:18",
                          "13:20", "14:00", "14:08", "14:10", "14:50", "14:58", "15:00", "15:40",
                          "xx:xx", "xx:xx", "xx:xx", "xx:xx", "xx:xx", "xx:xx", "xx:xx", "xx:xx",
                          "xx:xx", "xx:xx", "xx:xx", "xx:xx"};
// Holds all 36 fields as "xx:xx", the value the tests treat as an empty slot. 36 is 12 lessons × 3
// bells. A field's index is 3 × (lesson − 1) plus 0 for student entry, 1 for teacher entry and 2
// for lesson exit. For example, lesson 2's exit is index 5, which Weekday holds as "10:00".
const QStringList Unused = QStringList(36, QStringLiteral("xx:xx"));

} // namespace

// Runs each slot on a whole program built by EngineFixture. Most slots call start(); a few build
// the fixture themselves so that they can change the database before the program starts.
class TestTimetable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startShowsToday();
    void unsavedEditsDroppedOnDayChangeAndReopen();
    void dayTypedLetterByLetter();
    void savingTodayRingsFromTheNextMinute();
    void savingAnotherDayLeavesTodayAlone();
    void typedTextStoredAsTyped_data();
    void typedTextStoredAsTyped();
    void noDayNamedStoresNothing();
    void weekendSwitchStoresAtOnce();
    void copyToAllDays_data();
    void copyToAllDays();
    void copyTakesUnsavedFieldsAndShowsToday();
    void clearAllDays();
    void copyAndClearLeaveSpecialDaysAlone_data();
    void copyAndClearLeaveSpecialDaysAlone();
    void answerNoChangesNothing_data();
    void answerNoChangesNothing();
    void failedStatementStopsTheCopy();
    void titleWaitsForItsSave();
    void titleSavedWithoutRow();

private:
    // Builds a fresh fixture whose clock starts at when, then runs the program's start-up. It
    // fails the test if the database was not set up or if start-up reported any error.
    void start(const QDateTime &when);
    Timetable &timetable() { return f->shell->timetable(); }
    // What the user does: a failure is shown in an error box, as the page shows it.
    void user(const std::function<void()> &operation) { runGuarded(f->messages, operation); }
    // Edits made through type stay pending on the page until save() stores them.
    void type(int lesson, BellKind kind, const QString &text)
    {
        user([&] { timetable().setTime(lesson, kind, text); });
    }
    void chooseDay(const QString &day)
    {
        user([&] { timetable().chooseDay(day); });
    }
    void save()
    {
        user([&] { timetable().saveEditedDay(); });
    }
    void copyAll()
    {
        user([&] { timetable().copyToAllDays(); });
    }
    // Returns the page's 36 shown fields, in the same order as Weekday and Unused.
    QStringList shownFields() { return timetable().shownDay().toList(); }
    // Reads the day's row straight from the database file, apart from anything the page is
    // holding.
    QStringList storedDay(const QString &day) { return f->folder.storedDay(day); }
    // The whole day table, rows and all, for "nothing changed" checks.
    QString dayTable()
    {
        Store other(f->folder.path());
        other.openStore();
        QString all;
        // Joining every day into one string lets a single QCOMPARE show exactly which day changed.
        for (const QString &day : Schema::dayNames())
            all += day + ": " + storedDay(day).join(' ') + '\n';
        return all;
    }
    int dayRowCount()
    {
        // Opens a connection under a name of its own, so the count does not touch the program's
        // connection to the same file.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "count");
        db.setDatabaseName(f->folder.file("gunsaat.mdb"));
        // Stays −1 if the file cannot be opened or the query returns no row, so any comparison
        // with a real count fails visibly.
        int n = -1;
        if (db.open()) {
            // Counts the rows of the day table. Tests expect 7, one per day, or 8 once a special
            // timetable is added. A save or copy must therefore update rows and never add new
            // ones.
            QSqlQuery q("SELECT COUNT(*) FROM gunler", db);
            if (q.next())
                n = q.value(0).toInt();
            db.close();
        }
        // The handle is released before removeDatabase, because Qt warns about removing a
        // connection that is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("count");
        return n;
    }

    // Replaced by each test that starts a program and reset in cleanup(), so that no folder, clock
    // or message record carries over to the next test.
    std::unique_ptr<EngineFixture> f;
};

// Left empty because each test chooses its own starting time and builds the fixture itself.
void TestTimetable::init() {}

void TestTimetable::cleanup()
{
    // Destroys the whole program and its folder after each test, including tests that failed
    // halfway.
    f.reset();
}

void TestTimetable::start(const QDateTime &when)
{
    // A test's first use of f must go through start() or an equivalent make_unique, because f is
    // null until then.
    f = std::make_unique<EngineFixture>(when);
    QVERIFY(f->databaseReady);
    f->start();
    QCOMPARE(f->messages.errors, QStringList());
}

// Starting on a Wednesday at 07:00 must choose that day's name and show the weekday times stored
// for it.
void TestTimetable::startShowsToday()
{
    start(at(Wednesday, QTime(7, 0)));
    QCOMPARE(timetable().chosenDay(), "Çarşamba");
    QVERIFY(timetable().hasShownDay());
    QCOMPARE(shownFields(), Weekday);
}

void TestTimetable::unsavedEditsDroppedOnDayChangeAndReopen()
{
    start(at(Monday, QTime(7, 0)));
    // Opening the page shows today.
    timetable().showToday();
    // Lesson 1's exit is index 2 of the fields. It is "09:10" as shipped and is changed here only
    // on the page.
    type(1, BellKind::LessonExit, "09:15");
    QCOMPARE(timetable().time(1, BellKind::LessonExit), "09:15");

    // Choosing another day and coming back reloads from the store, so the pending "09:15" is lost
    // and "09:10" shows again.
    chooseDay("Salı");
    QCOMPARE(timetable().time(1, BellKind::LessonExit), "09:10");
    chooseDay("Pazartesi");
    QCOMPARE(timetable().time(1, BellKind::LessonExit), "09:10");

    // Left with an edit pending, then opened again: today is shown afresh,
    // whichever day was shown before.
    type(1, BellKind::LessonExit, "09:15");
    chooseDay("Cuma");
    type(2, BellKind::StudentEntry, "09:19");
    // showToday returns to Monday and rereads it. The edit typed on Friday just before is dropped.
    timetable().showToday();
    QCOMPARE(timetable().chosenDay(), "Pazartesi");
    QCOMPARE(shownFields(), Weekday);
    // Saving now stores Monday unchanged. Friday also stays as shipped because its edit was never
    // saved.
    save();
    QCOMPARE(storedDay("Pazartesi"), Weekday);
    QCOMPARE(storedDay("Cuma"), Weekday);
    QCOMPARE(f->messages.errors, QStringList());
}

// Each prefix of a day name names no day. The page then shows no day and all 36 fields are empty
// strings, not "xx:xx".
void TestTimetable::dayTypedLetterByLetter()
{
    start(at(Monday, QTime(7, 0)));
    for (const QString &typed : {"C", "Cu", "Cum"}) {
        chooseDay(typed);
        QVERIFY2(!timetable().hasShownDay(), qPrintable(typed));
        QCOMPARE(shownFields(), QStringList(36, QString()));
    }
    chooseDay("Cuma");
    QVERIFY(timetable().hasShownDay());
    QCOMPARE(shownFields(), Weekday);
}

void TestTimetable::savingTodayRingsFromTheNextMinute()
{
    // Monday, 09:30:20; lesson 2 ends at 10:00 as shipped.
    start(at(Monday, QTime(9, 30, 20)));
    // The clock moves on with no bell due between 09:30:20 and 10:00, so the player's log must
    // still be empty.
    f->clock.advance(1000);
    QVERIFY(f->bellPlayer.log.isEmpty());
    timetable().showToday();
    // 09:31 is the first whole minute after the start time of 09:30:20, so it lies just ahead of
    // the clock.
    type(2, BellKind::LessonExit, "09:31");
    // Not saved yet: today's row still has 10:00.
    QCOMPARE(f->store().todayRow().value("2dcikis"), "10:00");
    save();
    // No notice appears because "09:31" is a time that can ring.
    QCOMPARE(f->messages.notices, QStringList());
    QCOMPARE(f->store().todayRow().value("2dcikis"), "09:31");

    // Moving past 09:31:00 must open the exit sound exactly once, which shows the saved row is
    // already in use.
    f->clock.advanceTo(at(Monday, QTime(9, 31, 2)));
    QCOMPARE(EngineFixture::opens(f->bellPlayer), QStringList{"zil-cikis.mp3"});
    // Its sound was armed to start on the minute's boundary, not before.
    QStringList starts;
    // A start event records either a target time or the moment it happened. The target is
    // preferred, so that a timed start shows when it was set to sound.
    for (const auto &e : f->bellPlayer.log) {
        if (e.what == QLatin1String("playAt") || e.what == QLatin1String("play"))
            starts << e.what + ' ' +
                          (e.target.isValid() ? e.target : e.when).toString("HH:mm:ss.zzz");
    }
    QCOMPARE(starts, QStringList{"playAt 09:31:00.000"});
    QCOMPARE(f->engine().exitBellMinute(), "09:31");
    // Index 5 is lesson 2's exit.
    QCOMPARE(storedDay("Pazartesi").at(5), "09:31");
}

// Saving Tuesday must not reread today's row: Monday's lesson 2 still ends at 10:00.
void TestTimetable::savingAnotherDayLeavesTodayAlone()
{
    start(at(Monday, QTime(9, 30, 20)));
    chooseDay("Salı");
    type(2, BellKind::LessonExit, "09:31");
    save();
    QCOMPARE(storedDay("Salı").at(5), "09:31");
    QCOMPARE(f->store().todayRow().value("2dcikis"), "10:00");
    f->clock.advanceTo(at(Monday, QTime(9, 32)));
    // Monday has no bell between 09:20 and 10:00, so nothing may sound up to 09:32.
    QVERIFY(f->bellPlayer.log.isEmpty());
}

// Each row gives the typed text and whether the save's notice must name it as a time that cannot
// ring. Every row is stored as typed either way.
void TestTimetable::typedTextStoredAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("warned");
    QTest::newRow("time") << "10:45" << false;
    QTest::newRow("unused") << "xx:xx" << false;
    QTest::newRow("last minute of the day") << "23:59" << false;
    QTest::newRow("half typed") << "10:4 " << true;
    QTest::newRow("blanks only") << "  :  " << true;
    QTest::newRow("hour 24") << "24:00" << true;
    QTest::newRow("minute 60") << "10:60" << true;
    QTest::newRow("single quote") << "10:4'" << true;
    // Even text that looks like a statement must be stored as it is, with the table keeping its 7
    // rows.
    QTest::newRow("quote and statement") << "'; DROP TABLE gunler; --" << true;
}

void TestTimetable::typedTextStoredAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, warned);
    start(at(Monday, QTime(7, 0)));
    type(3, BellKind::TeacherEntry, typed);
    save();

    QCOMPARE(f->messages.errors, QStringList());
    QStringList expected = Weekday;
    // Index 7 is lesson 3's teacher entry: 3 × 2 + 1.
    expected[7] = typed;
    QCOMPARE(storedDay("Pazartesi"), expected);
    QCOMPARE(storedDay("Salı"), Weekday);
    QCOMPARE(dayRowCount(), 7);
    if (warned) {
        QCOMPARE(f->messages.notices.size(), 1);
        // The notice ends with the field's label and the typed text in quotes, whatever comes
        // before them.
        QVERIFY2(f->messages.notices.first().endsWith(
                     QStringLiteral("\n3. Ders Öğretmen Giriş: \"%1\"").arg(typed)),
                 qPrintable(f->messages.notices.first()));
    } else {
        QCOMPARE(f->messages.notices, QStringList());
    }

    // Copied to every day, the text stays as typed there too.
    f->messages.answers << true;
    copyAll();
    QCOMPARE(f->messages.errors, QStringList());
    QCOMPARE(storedDay("Perşembe"), expected);
    // Saturday stays unused because weekend lessons start switched off, as the weekend test checks
    // against the stored setting.
    QCOMPARE(storedDay("Cumartesi"), Unused);
    QCOMPARE(dayRowCount(), 7);
}

void TestTimetable::noDayNamedStoresNothing()
{
    start(at(Monday, QTime(7, 0)));
    const QString before = dayTable();
    // The trailing space makes the text name no day.
    chooseDay("Pazartesi ");
    QVERIFY(!timetable().hasShownDay());
    QSignalSpy shown(&timetable(), &Timetable::shownDayChanged);
    type(1, BellKind::StudentEntry, "07:00");
    // A time typed with no day is refused. The field stays empty, and shownDayChanged fires once
    // so the page clears what was typed.
    QCOMPARE(timetable().time(1, BellKind::StudentEntry), QString());
    QCOMPARE(shown.size(), 1); // the field is shown empty again

    save();
    copyAll(); // asks nothing: no answer is queued
    QCOMPARE(f->messages.questions, QStringList());
    QCOMPARE(f->messages.errors, QStringList());
    // Two identical notices are expected, one from the save and one from the copy, each asking for
    // a day to be chosen first.
    QCOMPARE(f->messages.notices, QStringList(2, QStringLiteral("Önce listeden bir gün seçiniz.")));
    QCOMPARE(dayTable(), before);
    QCOMPARE(dayRowCount(), 7);
}

void TestTimetable::weekendSwitchStoresAtOnce()
{
    start(at(Monday, QTime(7, 0)));
    const auto toggle = [this] { user([this] { timetable().toggleWeekendLessons(); }); };
    QSignalSpy switched(&timetable(), &Timetable::weekendLessonsChanged);
    // The setting is stored as the text "False" or "True", read back through the fixture.
    QCOMPARE(f->storedSetting("cpders"), "False");
    QVERIFY(!timetable().weekendLessons());
    toggle();
    QVERIFY(timetable().weekendLessons());
    QCOMPARE(f->storedSetting("cpders"), "True");
    toggle();
    QCOMPARE(f->storedSetting("cpders"), "False");
    // Each toggle emits the new state at once: first true, then false.
    QCOMPARE(switched, (QList<QVariantList>{{true}, {false}}));

    // The next start shows the stored state.
    toggle();
    // The shell is rebuilt on the same folder, so only the stored setting can carry the switch
    // across.
    f->shell.reset();
    f->build();
    f->start();
    QVERIFY(f->shell->timetable().weekendLessons());
}

void TestTimetable::copyToAllDays_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("weekendLessons");
    QTest::newRow("Monday, weekend lessons") << "Pazartesi" << true;
    QTest::newRow("Monday, no weekend lessons") << "Pazartesi" << false;
    QTest::newRow("Saturday, weekend lessons") << "Cumartesi" << true;
    QTest::newRow("Saturday, no weekend lessons") << "Cumartesi" << false;
}

void TestTimetable::copyToAllDays()
{
    QFETCH(QString, source);
    QFETCH(bool, weekendLessons);
    // Saturday gets times of its own, so that a copy from it shows.
    QStringList saturday = Unused;
    saturday[0] = "09:00";
    saturday[2] = "09:40";
    // The fixture is built by hand so that Saturday's times and the weekend flag can be written
    // before the program reads them.
    f = std::make_unique<EngineFixture>(at(Wednesday, QTime(7, 0)));
    QVERIFY(f->databaseReady);
    QVERIFY(f->folder.sql(
        "UPDATE gunler SET toplanma = '09:00', \"1dcikis\" = '09:40' WHERE gunler = 'Cumartesi';"));
    if (weekendLessons)
        QVERIFY(f->folder.sql("UPDATE calmasuresi SET cpders = 'True';"));
    f->start();
    // The source day's own stored fields are what every day should receive: Saturday's two times
    // or the weekday list.
    const QStringList copied = source == "Cumartesi" ? saturday : Weekday;

    chooseDay(source);
    f->messages.answers << true;
    copyAll();

    QCOMPARE(f->messages.questions,
             QStringList{"Seçili güne ait saatler tüm günlere aktarılacak, emin misiniz?"});
    // The box must default to its "no" button, so pressing Enter by accident does not copy.
    QCOMPARE(f->messages.defaultButtons, QStringList{"Hayır"}); // a stray Enter copies nothing
    QCOMPARE(f->messages.notices, QStringList());
    QCOMPARE(f->messages.errors, QStringList());
    for (const QString &day : Schema::dayNames()) {
        const bool weekend = day == "Cumartesi" || day == "Pazar";
        // With weekend lessons off, Saturday and Sunday are cleared to Unused instead of taking
        // the copy, even when Saturday is the source.
        QCOMPARE(storedDay(day), weekend && !weekendLessons ? Unused : copied);
    }
    // The page and the engine show today (a Wednesday) with the new times.
    QCOMPARE(timetable().chosenDay(), "Çarşamba");
    QCOMPARE(shownFields(), copied);
    // Index 2 is lesson 1's exit, and the engine's row for today must already hold the copied
    // value.
    QCOMPARE(f->store().todayRow().value("1dcikis"), copied.at(2));
}

void TestTimetable::copyTakesUnsavedFieldsAndShowsToday()
{
    start(at(Wednesday, QTime(9, 30, 20)));
    chooseDay("Pazartesi");
    type(2, BellKind::LessonExit, "09:31");
    // Ticked just before copying: the weekend keeps the copied times.
    user([this] { timetable().toggleWeekendLessons(); });
    f->messages.answers << true;
    copyAll();

    QStringList expected = Weekday;
    // The pending edit is copied even though it was never saved: index 5 is lesson 2's exit.
    expected[5] = "09:31";
    for (const QString &day : Schema::dayNames())
        QCOMPARE(storedDay(day), expected);
    QCOMPARE(timetable().chosenDay(), "Çarşamba");
    QCOMPARE(shownFields(), expected);
    // Today's row is the new one: the bell rings at the next minute.
    f->clock.advanceTo(at(Wednesday, QTime(9, 31, 2)));
    QCOMPARE(EngineFixture::opens(f->bellPlayer), QStringList{"zil-cikis.mp3"});
}

void TestTimetable::clearAllDays()
{
    // 09:09:30 is just before lesson 1's exit at 09:10.
    start(at(Monday, QTime(9, 9, 30)));
    chooseDay("Salı");
    f->messages.answers << true;
    user([this] { timetable().clearAllDays(); });

    QCOMPARE(f->messages.questions, QStringList{"Tüm günlerin saatleri silinecek, emin misiniz?"});
    QCOMPARE(f->messages.defaultButtons, QStringList{"Hayır"}); // a stray Enter clears nothing
    QCOMPARE(f->messages.notices, QStringList{"Bütün günlere ait saatler silindi."});
    QCOMPARE(f->messages.errors, QStringList());
    for (const QString &day : Schema::dayNames())
        QCOMPARE(storedDay(day), Unused);
    QCOMPARE(dayRowCount(), 7);
    // After clearing, the page moves from Tuesday back to today, Monday.
    QCOMPARE(timetable().chosenDay(), "Pazartesi");
    QCOMPARE(shownFields(), Unused);
    // 09:10 was lesson 1's exit: no bell any more.
    f->clock.advanceTo(at(Monday, QTime(9, 11)));
    QVERIFY(f->bellPlayer.log.isEmpty());
}

void TestTimetable::copyAndClearLeaveSpecialDaysAlone_data()
{
    QTest::addColumn<bool>("copy");
    QTest::newRow("copy") << true;
    QTest::newRow("clear") << false;
}

void TestTimetable::copyAndClearLeaveSpecialDaysAlone()
{
    // Today (a Wednesday) is an exam day with a bell of its own at 09:05.
    QFETCH(bool, copy);
    start(at(Wednesday, QTime(8, 0)));
    SchoolCalendar &calendar = f->shell->schoolCalendar();
    // A special timetable adds an eighth row to the day table. Its first field is then set to
    // 09:05 in the database.
    calendar.addSpecialTimetable("Sınav Günü");
    QStringList exam = Unused;
    exam[0] = "09:05";
    QVERIFY(f->folder.sql("UPDATE gunler SET toplanma = '09:05' WHERE gunler = 'Sınav Günü';"));
    // Marking today's date with that timetable makes the engine's row for today come from it
    // instead of Wednesday.
    calendar.addSpecialDate({-1, Wednesday, "Sınav Günü"});
    QCOMPARE(f->store().todayRow().value("toplanma"), QString("09:05"));

    chooseDay("Pazartesi");
    f->messages.answers << true;
    user([this, copy] { copy ? timetable().copyToAllDays() : timetable().clearAllDays(); });

    QCOMPARE(f->messages.errors, QStringList());
    QCOMPARE(storedDay("Sınav Günü"), exam);
    QCOMPARE(storedDay("Cuma"), copy ? Weekday : Unused);
    // The special row is neither copied onto nor cleared, so the table keeps all 8 rows.
    QCOMPARE(dayRowCount(), 8);
    // Today still rings the exam day's times, not the copied ones.
    QCOMPARE(f->store().todayRow().value("toplanma"), QString("09:05"));
    // Nothing sounds before 09:05, and something does once it passes. Today still rings from the
    // special row.
    f->clock.advanceTo(at(Wednesday, QTime(9, 4)));
    QCOMPARE(f->bellPlayer.log.size(), 0);
    f->clock.advanceTo(at(Wednesday, QTime(9, 6)));
    QVERIFY(!f->bellPlayer.log.isEmpty());
}

void TestTimetable::answerNoChangesNothing_data()
{
    QTest::addColumn<bool>("copy");
    QTest::newRow("copy") << true;
    QTest::newRow("clear") << false;
}

void TestTimetable::answerNoChangesNothing()
{
    QFETCH(bool, copy);
    start(at(Monday, QTime(7, 0)));
    const QString before = dayTable();
    type(1, BellKind::StudentEntry, "07:00"); // pending, not saved
    // Queues a no for the confirmation box.
    f->messages.answers << false;
    if (copy)
        copyAll();
    else
        user([this] { timetable().clearAllDays(); });
    QCOMPARE(f->messages.questions.size(), 1);
    QCOMPARE(f->messages.notices, QStringList{"İşlem isteğiniz üzere iptal edildi."});
    // With no chosen, nothing is stored, and the unsaved edit is not written either.
    QCOMPARE(dayTable(), before);
    // The page is left as it was, the pending edit included.
    QCOMPARE(timetable().time(1, BellKind::StudentEntry), "07:00");
}

void TestTimetable::failedStatementStopsTheCopy()
{
    start(at(Monday, QTime(7, 0)));
    // The table is gone under the running program: the copy stops at its
    // first statement with the store's text, and shows and reloads nothing.
    type(1, BellKind::StudentEntry, "07:00");
    // Renaming the day table makes every statement against it fail while the program is running.
    QVERIFY(f->folder.sql("ALTER TABLE gunler RENAME TO eski;"));
    f->messages.answers << true;
    copyAll();
    // The guard turns the failure into exactly one error box, and no success notice follows.
    QCOMPARE(f->messages.errors.size(), 1);
    QCOMPARE(f->messages.notices, QStringList());
    QCOMPARE(timetable().time(1, BellKind::StudentEntry), "07:00");
}

void TestTimetable::titleWaitsForItsSave()
{
    start(at(Monday, QTime(7, 0)));
    TitleEditor &title = f->shell->titleEditor();
    QSignalSpy banner(&title, &TitleEditor::titleChanged);
    QSignalSpy saved(&title, &TitleEditor::saved);
    const QString stored = title.title();
    // Before any edit, the edited text starts as the stored title.
    QCOMPARE(title.editedText(), stored);

    // Typed and left: the banner keeps the stored title, the text waits.
    title.setEditedText("Yeni Başlık\nİkinci satır");
    QCOMPARE(title.title(), stored);
    QCOMPARE(banner.size(), 0);
    QCOMPARE(title.editedText(), "Yeni Başlık\nİkinci satır");

    // Saving puts it on the banner, and the editor has done its job.
    title.saveTitle();
    QCOMPARE(title.title(), "Yeni Başlık\nİkinci satır");
    QCOMPARE(banner, QList<QVariantList>{{QStringLiteral("Yeni Başlık\nİkinci satır")}});
    QCOMPARE(saved.size(), 1);
    // A second Store reads the title back from the file, not from the editor's memory.
    Store other(f->folder.path());
    other.openStore();
    QCOMPARE(other.title(), "Yeni Başlık\nİkinci satır");
    QCOMPARE(f->messages.errors, QStringList());
}

void TestTimetable::titleSavedWithoutRow()
{
    f = std::make_unique<EngineFixture>(at(Monday, QTime(7, 0)));
    QVERIFY(f->databaseReady);
    // Empties the title table before start, so that the program starts with no title row.
    QVERIFY(f->folder.sql("DELETE FROM baslik;"));
    f->start();
    TitleEditor &title = f->shell->titleEditor();
    title.setEditedText("Okulumuz");
    title.saveTitle();
    QCOMPARE(f->messages.errors, QStringList());
    Store other(f->folder.path());
    other.openStore();
    // Saving into an empty table must leave exactly one row, holding the new title.
    QCOMPARE(other.titleRow().rowCount(), 1);
    QCOMPARE(other.title(), "Okulumuz");
}

// Runs the tests without a GUI application, so no window system is needed.
QTEST_GUILESS_MAIN(TestTimetable)
#include "TestTimetable.moc"
