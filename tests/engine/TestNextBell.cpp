// The next bell of the day: which minute rings next and which bell is heard
// on it, by the dispatch's rules; and the line of the day ahead following the
// clock, today's row and a note of the day, and saying instead, as a warning,
// what keeps every bell of the day from ringing.

#include "../store/StoreTrouble.h"
#include "FakeClock.h"
#include "FakeMessages.h"
#include "TempFolder.h"
#include "TestDays.h"

#include "core/Errors.h"
#include "engine/ClockTick.h"
#include "engine/NextBell.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Every slot of every day "xx:xx", then the given updates.
QString unusedWeekThen(const QString &updates)
{
    // Builds one UPDATE that sets every slot column of every day to "xx:xx", a text no clock
    // minute equals, so nothing shipped can ring; the caller's updates then follow in the same
    // batch, and only the times a test names are real. Names such as 1dcikis start with a digit,
    // so each name goes through Schema::quoted.
    QStringList sets;
    for (const QString &column : Schema::slotColumns())
        sets << QStringLiteral("%1 = 'xx:xx'").arg(Schema::quoted(column));
    return QStringLiteral("UPDATE gunler SET %1;").arg(sets.join(", ")) + updates;
}

// 2026-12-14 is a Monday.
QDateTime monday(const char *time)
{
    // No time spec is given, so the time is local. The format needs the milliseconds: a text like
    // "08:00:00" would give an invalid QTime.
    return QDateTime(QDate(2026, 12, 14), QTime::fromString(time, "HH:mm:ss.zzz"));
}

} // namespace

// nextBellOfTheDay checks the pure function nextBellText on a day built from its data. The other
// tests run a Store, a ClockTick and a DayAhead on a fake clock, over a database copy that init
// installs afresh for each test.
class TestNextBell : public QObject
{
    Q_OBJECT

private slots:
    void nextBellOfTheDay_data();
    void nextBellOfTheDay();

    void init();
    void cleanup();
    void lineFollowsTheClockAndTodaysRow();
    void newDayShowsItsOwnFirstBell();
    void dayNoteReplacesTheLineUntilCleared();
    void lineSaysWhatKeepsTheBellsFromRinging_data();
    void lineSaysWhatKeepsTheBellsFromRinging();
    void lineFollowsTheBroadcastStopAndTheTimetableRead();
    void rowUnreadAtMidnightIsSaid();

private:
    // Needs init's database. The objects are built in the order their constructors take each other
    // by reference, and the day watch starts before the ringing tick is enabled.
    void start(const QDateTime &when, const QString &updates);

    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<FakeClock> m_clock;
    // Unlike the others, this one is not rebuilt per test: one instance serves every test
    // function.
    FakeMessages m_messages;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<ClockTick> m_tick;
    std::unique_ptr<DayAhead> m_dayAhead;
};

void TestNextBell::nextBellOfTheDay_data()
{
    QTest::addColumn<QStringList>("slotTimes");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("expected");

    // Each entry is a slot column and its time, joined by '='.
    const QStringList morning{"toplanma=08:20", "1dogretm=08:25", "1dcikis=09:00",
                              "2dogrenci=09:10", "2dcikis=09:50"};
    QTest::newRow("before the first bell: the assembly bell")
        << morning << "07:00:00"
        << "Sıradaki zil: 08:20 Toplanma Zili";
    QTest::newRow("a second before its minute") << morning << "08:24:59"
                                                << "Sıradaki zil: 08:25 Öğretmen Zili";
    // Within a bell's own minute that bell counts as rung, from :00 to :59, so the line already
    // names 09:10.
    QTest::newRow("the bell of the current minute has rung") << morning << "09:00:00"
                                                             << "Sıradaki zil: 09:10 Öğrenci Zili";
    QTest::newRow("late in the current minute") << morning << "09:00:59"
                                                << "Sıradaki zil: 09:10 Öğrenci Zili";
    QTest::newRow("the last bell passed") << morning << "09:50:00"
                                          << "Bugün başka zil yok";
    QTest::newRow("evening") << morning << "23:59:59"
                             << "Bugün başka zil yok";

    // At 00:00:00 a 00:00 bell has rung like any other, so the next is 00:40.
    QTest::newRow("a bell at midnight rang at 00:00")
        << QStringList{"toplanma=00:00", "1dcikis=00:40"} << "00:00:00"
        << "Sıradaki zil: 00:40 Çıkış Zili";
    // A day whose only bell has passed says "no other bell today", not "no bell today".
    QTest::newRow("only a bell at midnight, seen after it")
        << QStringList{"toplanma=00:00"} << "00:00:30"
        << "Bugün başka zil yok";
    // Order is by time, not by lesson: the 3rd lesson's 00:00 exit has rung, and the 2nd lesson's
    // 10:00 exit comes next.
    QTest::newRow("00:00 of a later lesson is no earlier bell")
        << QStringList{"3dcikis=00:00", "2dcikis=10:00"} << "00:00:00"
        << "Sıradaki zil: 10:00 Çıkış Zili";

    // One minute in several slots: every bell starts, the last one is heard.
    QTest::newRow("assembly and student: the student bell")
        << QStringList{"toplanma=08:20", "2dogrenci=08:20"} << "08:00:00"
        << "Sıradaki zil: 08:20 Öğrenci Zili";
    // The kind decides which bell is heard, in the order assembly, student, teacher, exit; the
    // next row shows an exit of lesson 1 still beating a student entry of lesson 12.
    QTest::newRow("student and teacher: the teacher bell")
        << QStringList{"3dogrenci=10:40", "3dogretmen=10:40"} << "08:00:00"
        << "Sıradaki zil: 10:40 Öğretmen Zili";
    QTest::newRow("all four kinds: the exit bell")
        << QStringList{"toplanma=10:40", "2dogrenci=10:40", "5dogretmen=10:40", "12dcikis=10:40"}
        << "08:00:00"
        << "Sıradaki zil: 10:40 Çıkış Zili";
    QTest::newRow("an exit of an early lesson at the same minute as a later entry")
        << QStringList{"1dcikis=10:40", "12dogrenci=10:40"} << "08:00:00"
        << "Sıradaki zil: 10:40 Çıkış Zili";

    // The earliest time wins whatever the column order, so 5dcikis at 09:00 comes before 2dcikis
    // at 11:00.
    QTest::newRow("slots out of order: the earliest time, not the first lesson")
        << QStringList{"2dcikis=11:00", "5dcikis=09:00"} << "08:00:00"
        << "Sıradaki zil: 09:00 Çıkış Zili";
    // "Bugün zil yok" means no slot of the day can ring at all, which differs from the "başka"
    // text once rung bells have passed.
    QTest::newRow("no bell at all") << QStringList{} << "08:00:00"
                                    << "Bugün zil yok";
    QTest::newRow("no bell at all, at midnight") << QStringList{} << "00:00:00"
                                                 << "Bugün zil yok";
    // 8:20 lacks its leading zero and 25:00 is no clock minute, so neither counts as a bell.
    QTest::newRow("only times that never ring")
        << QStringList{"toplanma=8:20", "1dcikis=25:00"} << "07:00:00"
        << "Bugün zil yok";

    // Texts the clock's minute never equals are passed over.
    for (const char *never : {"8:30", "08:3", "24:00", "25:00", "08:60", " 08:30", "08:30 ",
                              "08.30", "8.30", "", "--:--", "08:30:00"}) {
        // Each text sits in 1dogretm beside a real 09:00 exit, so a text passed over leaves 09:00
        // as the next bell.
        QTest::addRow("never rings: \"%s\"", never)
            << QStringList{QStringLiteral("1dogretm=") + never, "1dcikis=09:00"} << "08:00:00"
            << "Sıradaki zil: 09:00 Çıkış Zili";
    }
    // The exit would outrank the teacher bell, but 8:30 never rings, so only the teacher bell is
    // left at 08:30.
    QTest::newRow("a time that never rings beside one that does, in one minute")
        << QStringList{"1dcikis=8:30", "1dogretm=08:30"} << "08:00:00"
        << "Sıradaki zil: 08:30 Öğretmen Zili";
}

void TestNextBell::nextBellOfTheDay()
{
    QFETCH(QStringList, slotTimes);
    QFETCH(QString, now);
    QFETCH(QString, expected);
    // The QVERIFY stops on a misspelt time in the data, not on the code under test.
    const QTime time = QTime::fromString(now, "HH:mm:ss");
    QVERIFY(time.isValid());
    QCOMPARE(nextBellText(dayOf(slotTimes), time), expected);
}

void TestNextBell::init()
{
    m_folder = std::make_unique<TempFolder>();
    QVERIFY(m_folder->installDatabase());
}

// Reverse of the build order: DayAhead holds the store and the tick, and the tick holds the clock
// and the store, so each goes before what it uses.
void TestNextBell::cleanup()
{
    m_dayAhead.reset();
    m_tick.reset();
    m_store.reset();
    m_clock.reset();
    m_folder.reset();
}

void TestNextBell::start(const QDateTime &when, const QString &updates)
{
    // Runs on the file before the Store opens it, so the first read already sees the test's week.
    QVERIFY(m_folder->sql(unusedWeekThen(updates)));
    m_clock = std::make_unique<FakeClock>(when);
    m_store = std::make_unique<Store>(m_folder->path());
    m_store->openStore();
    m_tick = std::make_unique<ClockTick>(*m_clock, *m_clock, *m_store, m_messages);
    m_dayAhead = std::make_unique<DayAhead>(*m_store, *m_tick);
    // The day watch reads today's row; the ringing tick runs only once enabled on the next line.
    m_tick->startDayWatch();
    m_tick->setClockTickEnabled(true);
}

void TestNextBell::lineFollowsTheClockAndTodaysRow()
{
    start(monday("08:19:30.000"), "UPDATE gunler SET toplanma = '08:20', \"1dcikis\" = '09:00' "
                                  "WHERE gunler = 'Pazartesi';");
    // One second on, a tick has run and the line is computed for 08:19:31.
    m_clock->advance(1000);
    QCOMPARE(m_dayAhead->text(), QString("Sıradaki zil: 08:20 Toplanma Zili"));

    // Attached after the first text, so only changes from here on are counted.
    QSignalSpy changed(m_dayAhead.get(), &DayAhead::changed);
    // Half a second into 08:20 the assembly bell counts as rung, so the line moves to 09:00.
    m_clock->advanceTo(monday("08:20:00.500"));
    QCOMPARE(m_dayAhead->text(), QString("Sıradaki zil: 09:00 Çıkış Zili"));
    // Said once per change, not on every tick.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.last().first().toString(), QString("Sıradaki zil: 09:00 Çıkış Zili"));

    // A saved timetable: today's row is selected again.
    QVERIFY(m_folder->sql("UPDATE gunler SET \"2dogrenci\" = '08:45' WHERE gunler = 'Pazartesi';"));
    // Writing the file directly leaves the tick's row stale until it is selected again.
    m_tick->selectTodayRow();
    QCOMPARE(m_dayAhead->text(), QString("Sıradaki zil: 08:45 Öğrenci Zili"));

    // The broadcast stopped: the clock tick is off, the day watch goes on.
    m_tick->setClockTickEnabled(false);
    m_clock->advanceTo(monday("08:45:01.000"));
    QCOMPARE(m_dayAhead->text(), QString("Sıradaki zil: 09:00 Çıkış Zili"));

    m_clock->advanceTo(monday("09:00:00.200"));
    QCOMPARE(m_dayAhead->text(), QString("Bugün başka zil yok"));
}

void TestNextBell::newDayShowsItsOwnFirstBell()
{
    start(monday("23:59:58.000"), "UPDATE gunler SET toplanma = '08:20' WHERE gunler = 'Pazartesi';"
                                  "UPDATE gunler SET toplanma = '07:50' WHERE gunler = 'Salı';");
    // At 23:59:59 Monday's 08:20 has passed.
    m_clock->advance(1000);
    QCOMPARE(m_dayAhead->text(), QString("Bugün başka zil yok"));
    // 23:59:58 plus three seconds is 00:00:01 on Tuesday; the day watch has taken Tuesday's row,
    // which starts at 07:50.
    m_clock->advanceTo(monday("23:59:58.000").addSecs(3));
    QCOMPARE(m_dayAhead->text(), QString("Sıradaki zil: 07:50 Toplanma Zili"));
}

void TestNextBell::dayNoteReplacesTheLineUntilCleared()
{
    start(monday("08:00:00.000"),
          "UPDATE gunler SET \"1dcikis\" = '09:00' WHERE gunler = 'Pazartesi';");
    m_clock->advance(1000);
    QSignalSpy changed(m_dayAhead.get(), &DayAhead::changed);

    const QString holiday = QStringLiteral("Bugün tatil: 29 Ekim Cumhuriyet Bayramı");
    m_dayAhead->setDayNote(holiday);
    QCOMPARE(m_dayAhead->text(), holiday);
    m_clock->advanceTo(monday("09:00:30.000")); // ticks and a bell's minute leave it
    QCOMPARE(m_dayAhead->text(), holiday);
    // The one change is the note itself; the 09:00 bell passing while the note stood emitted
    // nothing.
    QCOMPARE(changed.size(), 1);

    // An empty note gives the computed line back; at 09:00:30 the day's only bell has passed.
    m_dayAhead->setDayNote(QString());
    QCOMPARE(m_dayAhead->text(), QString("Bugün başka zil yok"));
    QCOMPARE(changed.size(), 2);
}

// The rows show the order that wins: a stopped broadcast over an unreadable timetable, that over a
// holiday note, and a note over the title. A title is put before the line with " · ". Only the
// stopped and unreadable lines are warnings.
void TestNextBell::lineSaysWhatKeepsTheBellsFromRinging_data()
{
    QTest::addColumn<QString>("database"); // "shipped", "missing" or "not a database"
    QTest::addColumn<bool>("broadcastStopped");
    QTest::addColumn<QString>("dayNote");
    QTest::addColumn<QString>("dayTitle");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warning");

    const QString stopped = "Yayın durduruldu: zil çalmayacak";
    const QString unread = "Ders saatleri okunamıyor: zil çalmayacak";
    const QString holiday = "Bugün tatil: 29 Ekim Cumhuriyet Bayramı";
    QTest::newRow("a school day") << "shipped" << false << ""
                                  << ""
                                  << "Sıradaki zil: 09:00 Çıkış Zili" << false;
    QTest::newRow("a special day") << "shipped" << false << ""
                                   << "Sınav Günü"
                                   << "Sınav Günü · Sıradaki zil: 09:00 Çıkış Zili" << false;
    QTest::newRow("a holiday") << "shipped" << false << holiday << "" << holiday << false;
    QTest::newRow("broadcast stopped") << "shipped" << true << ""
                                       << "" << stopped << true;
    QTest::newRow("broadcast stopped on a special day") << "shipped" << true << ""
                                                        << "Sınav Günü" << stopped << true;
    QTest::newRow("broadcast stopped on a holiday")
        << "shipped" << true << holiday << "" << stopped << true;
    QTest::newRow("database missing") << "missing" << false << ""
                                      << "" << unread << true;
    QTest::newRow("database not a database") << "not a database" << false << ""
                                             << "" << unread << true;
    QTest::newRow("database missing, broadcast stopped") << "missing" << true << ""
                                                         << "" << stopped << true;
}

void TestNextBell::lineSaysWhatKeepsTheBellsFromRinging()
{
    QFETCH(QString, database);
    QFETCH(bool, broadcastStopped);
    QFETCH(QString, dayNote);
    QFETCH(QString, dayTitle);
    QFETCH(QString, expected);
    QFETCH(bool, warning);

    const QString file = m_folder->file("gunsaat.mdb");
    if (database == "shipped") {
        start(monday("08:00:00.000"),
              "UPDATE gunler SET \"1dcikis\" = '09:00' WHERE gunler = 'Pazartesi';");
    } else {
        // For both broken cases the shipped file goes first. "not a database" then writes 4096
        // bytes of 'x', so a file exists but SQLite cannot read it.
        QVERIFY(QFile::remove(file));
        if (database == "not a database") {
            QFile garbage(file);
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write(QByteArray(4096, 'x'));
        }
        m_clock = std::make_unique<FakeClock>(monday("08:00:00.000"));
        m_store = std::make_unique<Store>(m_folder->path());
        // openStore throws VelorinError either way; the tick and the line are still built over the
        // unopened store.
        QVERIFY_THROWS_EXCEPTION(VelorinError, m_store->openStore());
        m_tick = std::make_unique<ClockTick>(*m_clock, *m_clock, *m_store, m_messages);
        m_dayAhead = std::make_unique<DayAhead>(*m_store, *m_tick);
        // The program's start: the day watch reads today's row, the clock
        // tick waits for the store.
        m_tick->startDayWatch();
    }
    // Set before the first tick, so the text at 08:00:01 takes all three into account.
    m_dayAhead->setBroadcastStopped(broadcastStopped);
    m_dayAhead->setDayNote(dayNote);
    m_dayAhead->setDayTitle(dayTitle);
    m_clock->advance(1000);
    QCOMPARE(m_dayAhead->text(), expected);
    QCOMPARE(m_dayAhead->isWarning(), warning);
}

void TestNextBell::lineFollowsTheBroadcastStopAndTheTimetableRead()
{
    // The program starts before gunsaat.mdb is there, then finds it.
    const QString file = m_folder->file("gunsaat.mdb");
    // The week is written before the file is moved away, so the file found later holds it.
    QVERIFY(m_folder->sql(
        unusedWeekThen("UPDATE gunler SET \"1dcikis\" = '09:00' WHERE gunler = 'Pazartesi';")));
    QVERIFY(QFile::rename(file, file + ".away"));
    m_clock = std::make_unique<FakeClock>(monday("08:00:00.000"));
    m_store = std::make_unique<Store>(m_folder->path());
    QVERIFY_THROWS_EXCEPTION(VelorinError, m_store->openStore());
    m_tick = std::make_unique<ClockTick>(*m_clock, *m_clock, *m_store, m_messages);
    m_dayAhead = std::make_unique<DayAhead>(*m_store, *m_tick);
    QSignalSpy changed(m_dayAhead.get(), &DayAhead::changed);
    m_tick->startDayWatch();
    m_clock->advance(1000);
    QCOMPARE(m_dayAhead->text(), QString("Ders saatleri okunamıyor: zil çalmayacak"));
    QCOMPARE(changed.size(), 1);
    // The signal's second argument is the warning flag, true along with the unreadable text.
    QCOMPARE(changed.last().at(1).toBool(), true);
    m_clock->advance(5000); // read again every second: said once
    QCOMPARE(changed.size(), 1);

    QVERIFY(QFile::rename(file + ".away", file));
    // The store has to be opened again by hand once the file is back, and the tick enabled, before
    // the next second shows the real line with the warning cleared.
    m_store->openStore();
    m_tick->setClockTickEnabled(true);
    m_clock->advance(1000);
    QCOMPARE(m_dayAhead->text(), QString("Sıradaki zil: 09:00 Çıkış Zili"));
    QCOMPARE(changed.last().at(1).toBool(), false);

    // Stopping the broadcast changes the line at once, without waiting for a tick.
    m_dayAhead->setBroadcastStopped(true);
    QCOMPARE(m_dayAhead->text(), QString("Yayın durduruldu: zil çalmayacak"));
    QVERIFY(m_dayAhead->isWarning());
    m_tick->setClockTickEnabled(false);
    m_clock->advanceTo(monday("09:00:30.000")); // the minutes pass, the line stays
    QCOMPARE(m_dayAhead->text(), QString("Yayın durduruldu: zil çalmayacak"));
    m_dayAhead->setBroadcastStopped(false);
    // Clearing the stop recomputes at 09:00:30, when the 09:00 exit has already rung.
    QCOMPARE(m_dayAhead->text(), QString("Bugün başka zil yok"));
    QVERIFY(!m_dayAhead->isWarning());
}

void TestNextBell::rowUnreadAtMidnightIsSaid()
{
    // Another program holds the file across midnight: the new day's row
    // cannot be read, yesterday's is dropped, nothing rings until it is read.
    start(monday("23:59:58.000"), "UPDATE gunler SET toplanma = '07:50' WHERE gunler = 'Salı';");
    m_clock->advance(1000);
    // Every Monday slot is "xx:xx", so Monday has no bell at all.
    QCOMPARE(m_dayAhead->text(), QString("Bugün zil yok"));
    // An exclusive lock held on the database file; an empty error() means it was taken.
    auto lock =
        std::make_unique<HeldLock>(m_folder->file("gunsaat.mdb"), HeldLock::Exclusive, 60000);
    QVERIFY2(lock->error().isEmpty(), qPrintable(lock->error()));
    // 23:59:59 plus three seconds is 00:00:02 on Tuesday. The new row cannot be read, and the tick
    // says so instead of keeping Monday's row.
    m_clock->advanceTo(monday("23:59:59.000").addSecs(3));
    QVERIFY(m_tick->isTodayRowUnreadable());
    QCOMPARE(m_dayAhead->text(), QString("Ders saatleri okunamıyor: zil çalmayacak"));
    QVERIFY(m_dayAhead->isWarning());

    // With the lock released, the next second's read succeeds and Tuesday's 07:50 is named without
    // a warning.
    lock.reset();
    m_clock->advance(1000);
    QCOMPARE(m_dayAhead->text(), QString("Sıradaki zil: 07:50 Toplanma Zili"));
    QVERIFY(!m_dayAhead->isWarning());
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestNextBell)
#include "TestNextBell.moc"
