// The clock tick and the day watch on simulated time.

#include "../store/StoreTrouble.h"
#include "FakeClock.h"
#include "FakeMessages.h"
#include "TempFolder.h"
#include "core/BellLog.h"
#include "core/Errors.h"
#include "core/IWallAlarm.h"
#include "engine/ClockTick.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <functional>
#include <memory>

namespace {
// 2026-12-14 is a Monday.
QDateTime at(int day, const char *time)
{
    // Day 1 is the Monday, so day 2 is Tuesday and day 8 the following Monday. The time must carry
    // milliseconds, as in "08:30:20.000", to match the format. No zone is given, so the moment is
    // in the machine's local time.
    return QDateTime(QDate(2026, 12, 14).addDays(day - 1), QTime::fromString(time, "HH:mm:ss.zzz"));
}
// A moment of the Monday in UTC, for a machine whose zone is then changed.
QDateTime inUtc(const char *time)
{
    // Pinned to UTC, so the moment stays put when a scenario changes the fake clock's zone. With
    // Istanbul at UTC+3, 06:18 here is the 09:18 bell of the new zone.
    return QDateTime(QDate(2026, 12, 14), QTime::fromString(time, "HH:mm:ss.zzz"), Qt::UTC);
}
// A moment on a date in Berlin, whose clocks change for daylight saving.
QDateTime inBerlin(QDate date, const char *time)
{
    // Dated in Berlin, so the test does not depend on the machine's zone. On the last Sundays of
    // March and October the local hour from 02:00 is skipped or shown twice, which the
    // daylight-saving scenarios rely on.
    return QDateTime(date, QTime::fromString(time, "HH:mm:ss.zzz"),
                     QTimeZone(QByteArrayLiteral("Europe/Berlin")));
}

// What happens to a running tick after it started: clock moves, jumps,
// timetables saved.
using Scenario = std::function<void(FakeClock &, ClockTick &, TempFolder &)>;
} // namespace

// Registers the std::function type so QTest::addColumn<Scenario> and QFETCH can carry a scenario
// in a data row.
Q_DECLARE_METATYPE(Scenario)

class TestClockTick : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each data row. Every run therefore gets a
    // fresh database, and SQL updates never leak into the next run.
    void init();
    // Called after each test function or row. It frees what init and start built, in an order that
    // respects who refers to whom.
    void cleanup();

    void dispatchesOncePerMinuteFirstTickIncluded();
    void newMinuteIsSeenAtTheBoundary();
    void clockSetBackDispatchesAgainForwardSkips();
    void midnightSelectsNewDayBeforeDispatch();
    // QtTest runs the matching test once per row added here; the row's tag names the day.
    void dayNamesComeFromFixedTable_data();
    void dayNamesComeFromFixedTable();
    void clockTickOffHoldsMinuteDayWatchGoesOn();
    void storeFailureIsShownAndDispatchStillRuns();
    void newDayThatCannotBeReadRingsNothingUntilItIs();
    void todaysRowThatCannotBeReadAgainIsKeptAndRetried();
    void ticksAreReportedOnlyWhileTheClockTickIsOn();
    void calendarNamesEachDaysRow();
    void alarmRingsTheMinutesTheTicksRing_data();
    void alarmRingsTheMinutesTheTicksRing();
    void alarmSleepsBetweenBells();

private:
    // With an alarm, the tick sleeps on it instead of ticking every second.
    void start(const QDateTime &when, bool onAlarm = false);

    // The temporary folder holding the installed database and the log file; the store and the lock
    // tests read its files.
    std::unique_ptr<TempFolder> m_folder;
    // Created by start rather than init, because each test begins at its own moment. The tick is
    // given this one object for both of its clock parameters.
    std::unique_ptr<FakeClock> m_clock;
    // Only set when start is asked to run on the alarm; it is null otherwise, and the tick then
    // ticks every second.
    std::unique_ptr<IWallAlarm> m_alarm;
    // Collects what the tick would show the user: errors from a failing store, and reports such as
    // an unreadable day row.
    std::unique_ptr<FakeMessages> m_messages;
    std::unique_ptr<Store> m_store;
    // The day name of the latest tick.
    QString m_dayShown;
    // Holds references to the clock, store and messages, so it must be destroyed before any of
    // them.
    std::unique_ptr<ClockTick> m_tick;
    // Each dispatch: the minute and the day of today's row it compared with.
    QStringList m_dispatched;
};

void TestClockTick::init()
{
    m_folder = std::make_unique<TempFolder>();
    // The database is copied in before the store is built, since the Store reads from this
    // folder's path.
    QVERIFY(m_folder->installDatabase());
    m_messages = std::make_unique<FakeMessages>();
    m_store = std::make_unique<Store>(m_folder->path());
    m_store->openStore();
    // The same test object serves every test function, so state from the previous run is cleared
    // here.
    m_dayShown.clear();
    m_dispatched.clear();
}

void TestClockTick::cleanup()
{
    // The tick goes first because it refers to the store, clock and messages. The alarm goes
    // before the clock that created it, and the folder goes last, after everything that used its
    // files.
    m_tick.reset();
    m_store.reset();
    m_alarm.reset();
    m_clock.reset();
    m_messages.reset();
    m_folder.reset();
}

void TestClockTick::start(const QDateTime &when, bool onAlarm)
{
    // A new fake clock for each start. Time then moves only through advance, advanceTo, setNow and
    // the other calls the tests make.
    m_clock = std::make_unique<FakeClock>(when);
    m_tick = std::make_unique<ClockTick>(*m_clock, *m_clock, *m_store, *m_messages);
    if (onAlarm) {
        // The alarm comes from the fake clock, so its due signal fires on the same simulated time
        // as the ticks.
        m_alarm = m_clock->createWallAlarm();
        m_tick->setWallAlarm(m_alarm.get());
    }
    // Keeps only the newest day name, so tests can check what the display would show after
    // midnight.
    connect(m_tick.get(), &ClockTick::dayNameRead, this,
            [this](const QString &day) { m_dayShown = day; });
    // Each dispatch records the minute and the "gunler" column of today's row, as in "08:30 Salı".
    // When no row could be read, the day part is empty, giving entries like "00:00 ".
    m_tick->setDispatch([this] {
        m_dispatched << m_tick->currentMinuteText() + " " + m_store->todayRow().value("gunler");
    });
    // The day watch starts before the clock tick is switched on. Later tests switch only the tick
    // off and expect the watch to keep running.
    m_tick->startDayWatch();
    m_tick->setClockTickEnabled(true);
}

void TestClockTick::dispatchesOncePerMinuteFirstTickIncluded()
{
    start(at(2, "08:30:20.000"));
    QVERIFY(m_dayShown.isEmpty()); // no tick yet
    // The first tick falls at 08:30:21, and it still dispatches 08:30 although twenty seconds of
    // that minute have passed.
    m_clock->advance(1000);
    // The first tick dispatches the minute the program started in.
    QCOMPARE(m_dispatched, QStringList{"08:30 Salı"});
    QCOMPARE(m_dayShown, QString("Salı"));
    // About two hundred ticks run here, but only the boundaries 08:31, 08:32 and 08:33 add a
    // dispatch each.
    m_clock->advanceTo(at(2, "08:33:59.000"));
    QCOMPARE(m_dispatched, (QStringList{"08:30 Salı", "08:31 Salı", "08:32 Salı", "08:33 Salı"}));
    QCOMPARE(m_tick->currentMinuteText(), QString("08:33"));
}

void TestClockTick::newMinuteIsSeenAtTheBoundary()
{
    // Starting 400 ms before a whole second, the first tick comes at 09:59:59.000 and dispatches
    // 09:59.
    start(at(1, "09:59:58.400"));
    m_clock->advanceTo(at(1, "09:59:59.999"));
    QCOMPARE(m_dispatched, QStringList{"09:59 Pazartesi"});
    // One millisecond reaches exactly 10:00:00.000.
    m_clock->advance(1);
    // The tick is aimed at the whole second, so 10:00 is seen at once.
    QCOMPARE(m_dispatched.last(), QString("10:00 Pazartesi"));
}

void TestClockTick::clockSetBackDispatchesAgainForwardSkips()
{
    // Set back more than a minute before a minute dispatched, it comes again;
    // the minutes between are dispatched as they come.
    start(at(3, "09:41:10.000"));
    m_clock->advance(1000);
    // From 09:41:01 back to 09:39:30, which is more than a minute before 09:41 began. The next
    // tick therefore dispatches 09:39.
    m_clock->setNow(at(3, "09:39:30.000"));
    m_clock->advance(1000);
    QCOMPARE(m_dispatched, (QStringList{"09:41 Çarşamba", "09:39 Çarşamba"}));
    // Moving forward again dispatches 09:40, and then 09:41 a second time.
    m_clock->advanceTo(at(3, "09:41:00.500"));
    QCOMPARE(m_dispatched,
             (QStringList{"09:41 Çarşamba", "09:39 Çarşamba", "09:40 Çarşamba", "09:41 Çarşamba"}));
    // Back 40 s, not past its end nor a minute before it: it does not.
    m_clock->setNow(at(3, "09:40:20.500"));
    m_clock->advanceTo(at(3, "09:41:30.000"));
    QCOMPARE(m_dispatched.size(), 4);
    // After the step back to 09:40:20.500, the tick reports that 09:41 will not be dispatched
    // again.
    QVERIFY(!m_tick->willDispatch(at(3, "09:41:00.000")));
    QCOMPARE(m_tick->currentMinuteText(), QString("09:41"));
    m_dispatched.clear();
    // A jump forward from 09:41:30 to 11:15:00.200 dispatches only 11:15; the minutes jumped over
    // are not dispatched.
    m_clock->setNow(at(3, "11:15:00.200"));
    m_clock->advance(1000);
    QCOMPARE(m_dispatched, QStringList{"11:15 Çarşamba"});
}

void TestClockTick::midnightSelectsNewDayBeforeDispatch()
{
    // Day 5 is Friday, two seconds before midnight.
    start(at(5, "23:59:58.000"));
    // This passes 23:59:59 on Friday and then 00:00:00 on Saturday, whose dispatch must already
    // use Saturday's row.
    m_clock->advanceTo(at(6, "00:00:00.500"));
    // 00:00 on Saturday already compares with Saturday's row.
    QCOMPARE(m_dispatched.last(), QString("00:00 Cumartesi"));
    QCOMPARE(m_dayShown, QString("Cumartesi"));
    // The clock tick's day and the day watch's day must agree at the new day.
    QCOMPARE(m_tick->clockDayText(), QString("Cumartesi"));
    QCOMPARE(m_tick->watchDayText(), QString("Cumartesi"));
}

void TestClockTick::dayNamesComeFromFixedTable_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("name");
    const QStringList names{"Pazartesi", "Salı",      "Çarşamba", "Perşembe",
                            "Cuma",      "Cumartesi", "Pazar"};
    for (int d = 1; d <= 7; ++d)
        QTest::newRow(qPrintable(names[d - 1])) << d << names[d - 1];
}

void TestClockTick::dayNamesComeFromFixedTable()
{
    QFETCH(int, day);
    QFETCH(QString, name);
    // With an English default locale, a name taken from the locale would read "Monday". The
    // Turkish names expected here can only come from a fixed table.
    QLocale::setDefault(QLocale(QLocale::English));
    start(at(day, "12:00:00.000"));
    QCOMPARE(m_tick->todayName(), name);
    m_clock->advance(1000);
    QCOMPARE(m_store->todayRow().value("gunler"), name);
    // Puts the default locale back so later tests see the system locale.
    QLocale::setDefault(QLocale::system());
}

void TestClockTick::clockTickOffHoldsMinuteDayWatchGoesOn()
{
    start(at(1, "09:35:10.000"));
    m_clock->advance(1000);
    // Switched off after the first tick has dispatched 09:35.
    m_tick->setClockTickEnabled(false);
    // Five minutes pass with the tick off: nothing is dispatched and the held minute stays at
    // 09:35.
    m_clock->advanceTo(at(1, "09:40:30.000"));
    QCOMPARE(m_dispatched, QStringList{"09:35 Pazartesi"});
    QCOMPARE(m_tick->currentMinuteText(), QString("09:35"));
    // Back on: only the current minute is dispatched, at the next tick.
    m_tick->setClockTickEnabled(true);
    // The tick at 09:40:31 dispatches 09:40; the minutes 09:36 to 09:39 are never dispatched.
    m_clock->advance(1000);
    QCOMPARE(m_dispatched, (QStringList{"09:35 Pazartesi", "09:40 Pazartesi"}));

    // Switched off over midnight: the day watch still selects the new day.
    m_tick->setClockTickEnabled(false);
    // From 23:59:59 Monday, two seconds reach Tuesday with the tick still off, and the day watch
    // alone must select Tuesday's row.
    m_clock->setNow(at(1, "23:59:59.000"));
    m_clock->advance(2000);
    QCOMPARE(m_store->todayRow().value("gunler"), QString("Salı"));
    QCOMPARE(m_dayShown, QString("Salı"));
}

void TestClockTick::storeFailureIsShownAndDispatchStillRuns()
{
    // With the store closed before the tick starts, every read of today's row fails.
    m_store->close();
    start(at(2, "10:00:00.000"));
    m_clock->advance(1000);
    QVERIFY(!m_messages->errors.isEmpty());
    QVERIFY(m_messages->errors.first().contains("gunsaat.mdb"));
    // The dispatch still runs, with an empty day because no row is selected.
    QCOMPARE(m_dispatched, QStringList{"10:00 "});
}

void TestClockTick::newDayThatCannotBeReadRingsNothingUntilItIs()
{
    // Another program commits across midnight: Tuesday's row cannot be read,
    // and Monday's must not ring on Tuesday.
    start(at(1, "23:59:58.000"));
    // The first tick at 23:59:59 dispatches 23:59 while Monday's row is still readable.
    m_clock->advance(1000);
    // Holds the database file exclusively, so Tuesday's row cannot be read at midnight.
    auto lock =
        std::make_unique<HeldLock>(m_folder->file("gunsaat.mdb"), HeldLock::Exclusive, 60000);
    QVERIFY2(lock->error().isEmpty(), qPrintable(lock->error()));
    QSignalSpy rows(m_tick.get(), &ClockTick::todayRowChanged);
    m_clock->advanceTo(at(2, "00:01:30.000"));
    // At 00:00 and 00:01 the dispatch sees no row, shown by the empty day. Monday's row is
    // dropped, not carried into Tuesday.
    QCOMPARE(m_dispatched, (QStringList{"23:59 Pazartesi", "00:00 ", "00:01 "}));
    // The display already names Tuesday, even though its row could not be read.
    QCOMPARE(m_dayShown, QString("Salı"));
    QCOMPARE(m_messages->reports.size(), 1); // once, not every second
    QVERIFY2(m_messages->reports.first().startsWith("Salı gününün ders saatleri okunamadı"),
             qPrintable(m_messages->reports.first()));
    QCOMPARE(rows.size(), 0);

    // Read at the first tick after the lock is gone.
    lock.reset();
    m_clock->advance(1000);
    QVERIFY(!rows.isEmpty()); // by the clock tick, and the day watch
    QCOMPARE(m_tick->clockDayText(), QString("Salı"));
    m_clock->advanceTo(at(2, "00:02:00.500"));
    QCOMPARE(m_dispatched.last(), QString("00:02 Salı"));
    QCOMPARE(m_messages->reports.size(), 1);
}

void TestClockTick::todaysRowThatCannotBeReadAgainIsKeptAndRetried()
{
    // A timetable saved, and today's row cannot be read back: the row of
    // the same day stays, the caller shows the error, the ticks read it again.
    start(at(3, "10:00:10.000"));
    m_clock->advance(1000);
    QCOMPARE(m_tick->clockDayText(), QString("Çarşamba"));
    QSignalSpy rows(m_tick.get(), &ClockTick::todayRowChanged);
    {
        HeldLock lock(m_folder->file("gunsaat.mdb"), HeldLock::Exclusive, 60000);
        QVERIFY2(lock.error().isEmpty(), qPrintable(lock.error()));
        // Selecting the row again while the file is locked throws StoreError to the caller,
        // instead of clearing the row.
        QVERIFY_THROWS_EXCEPTION(StoreError, m_tick->selectTodayRow());
        m_clock->advanceTo(at(3, "10:01:00.500"));
        // Both dispatches still name Wednesday, so the row selected before the save is kept.
        QCOMPARE(m_dispatched, (QStringList{"10:00 Çarşamba", "10:01 Çarşamba"}));
        // No report is made here, since the caller that saved the timetable shows the thrown
        // error.
        QCOMPARE(m_messages->reports, QStringList());
        QCOMPARE(rows.size(), 0);
    }
    // Once the lock's scope has ended, the next tick reads the row again and tells of the change.
    m_clock->advance(1000);
    QVERIFY(!rows.isEmpty());
    QCOMPARE(m_store->todayRow().value("gunler"), QString("Çarşamba"));
}

void TestClockTick::ticksAreReportedOnlyWhileTheClockTickIsOn()
{
    // What works ahead of a minute hears of every tick with its time, and of
    // none while the broadcast stop holds the clock tick.
    start(at(1, "09:35:10.500"));
    QSignalSpy ticks(m_tick.get(), &ClockTick::clockTicked);
    QSignalSpy rows(m_tick.get(), &ClockTick::todayRowChanged);
    // Starting at 09:35:10.500, two seconds give ticks at 09:35:11.000 and 09:35:12.000, each
    // carrying its whole-second time.
    m_clock->advance(2000);
    QCOMPARE(ticks.size(), 2);
    QCOMPARE(ticks.at(1).at(0).toDateTime(), at(1, "09:35:12.000"));
    m_tick->setClockTickEnabled(false);
    // Five seconds with the tick off add no clockTicked signal.
    m_clock->advance(5000);
    QCOMPARE(ticks.size(), 2);
    // A row selected anew (a timetable saved) is told, too.
    rows.clear();
    // A row selected by the caller is announced even while the tick is off.
    m_tick->selectTodayRow();
    QCOMPARE(rows.size(), 1);
}

void TestClockTick::calendarNamesEachDaysRow()
{
    // Monday ordinary, Tuesday a holiday, Wednesday an exam day, Thursday a
    // special day whose row has gone, Friday ordinary, and the next Monday,
    // exactly a week on, a holiday again.
    QVERIFY(m_folder->sql("INSERT INTO gunler (gunler, toplanma) VALUES ('Sınav Günü', '09:05');"));
    // An empty name marks a holiday with no row to ring from. "Silinen Gün" names a special day
    // that has no row in the table.
    const QMap<QDate, QString> calendar{{at(2, "00:00:00.000").date(), ""},
                                        {at(3, "00:00:00.000").date(), "Sınav Günü"},
                                        {at(4, "00:00:00.000").date(), "Silinen Gün"},
                                        {at(8, "00:00:00.000").date(), ""}};
    start(at(1, "23:59:58.000"));
    // The log writes to a file in the test folder, and the tick reports row choices to it.
    BellLog log(*m_clock, m_folder->path());
    m_tick->setLog(&log);
    // Days found in the calendar use its name; any other day uses its weekday name from the
    // schema's table.
    m_tick->setTimetableChooser(
        [&](const QDate &date) { return calendar.value(date, Schema::dayName(date.dayOfWeek())); });
    // Each midnight, then the row chosen afresh, as after a change to the
    // calendar.
    for (int day = 2; day <= 5; ++day) {
        // Each pass starts two seconds before midnight, so it dispatches 23:59 of the old day and
        // 00:00 of the new one.
        m_clock->setNow(at(day - 1, "23:59:58.000"));
        m_clock->advance(2000);
        m_tick->selectTodayRow();
    }
    // The next Monday is a holiday in the calendar, so its 10:00 dispatch has an empty day.
    m_clock->setNow(at(8, "10:00:00.000"));
    m_clock->advance(1000);

    // Tuesday dispatches with no day, and Wednesday with the exam day's row. Thursday's missing
    // special row falls back to "Perşembe", and Friday uses its own weekday row.
    QCOMPARE(m_dispatched, (QStringList{"23:59 Pazartesi", "00:00 ", "23:59 ", "00:00 Sınav Günü",
                                        "23:59 Sınav Günü", "00:00 Perşembe", "23:59 Perşembe",
                                        "00:00 Cuma", "10:00 "}));
    QCOMPARE(m_messages->reports, QStringList());
    QFile file(m_folder->file("velorin.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Said once, though Thursday's row was chosen three times.
    QCOMPARE(lines.size(), 1);
    // The log line carries the tab-separated event, the missing name, the store's path and the
    // message saying which weekday's times ring instead.
    QVERIFY2(lines.first().endsWith("\ttimetable read\tSilinen Gün\t" + m_store->path() +
                                    "\tÖzel günün saatleri bulunamadı; Perşembe gününün "
                                    "saatleri çalıyor."),
             qPrintable(lines.first()));
}

// Each scenario runs on the one-second ticks and on the alarm; both must
// ring the same minutes, those listed, as "minute day" of the row rung from.
void TestClockTick::alarmRingsTheMinutesTheTicksRing_data()
{
    QTest::addColumn<QDateTime>("startAt");
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QStringList>("rung");

    struct Row
    {
        const char *name;
        QDateTime startAt;
        Scenario scenario;
        QStringList rung;
    };
    // Changes one slot of one day's row directly in the database. Scenarios call it after start,
    // so the tick sees the change only when it reads the row again.
    const auto saveTime = [](TempFolder &folder, const char *day, const char *column,
                             const char *time) {
        QVERIFY(folder.sql(QStringLiteral("UPDATE gunler SET \"%1\" = '%2' WHERE gunler = '%3';")
                               .arg(column, time, day)));
    };
    // These are the last Sundays of October and March, when Berlin's clocks go back and forward.
    const QDate fallBack(2026, 10, 25), springForward(2026, 3, 29); // both Sundays
    const QList<Row> rows{
        {"a school morning",
         at(1, "08:20:00.500"),
         [](FakeClock &c, ClockTick &, TempFolder &) { c.advanceTo(at(1, "10:05:00.000")); },
         {"08:25 Pazartesi", "08:30 Pazartesi", "09:10 Pazartesi", "09:18 Pazartesi",
          "09:20 Pazartesi", "10:00 Pazartesi"}},
        {"clock set back across a bell",
         at(1, "09:17:30.000"),
         [](FakeClock &c, ClockTick &, TempFolder &) {
             // 09:18 rings, and then the clock goes back to 09:17:40, twenty seconds before that
             // bell's minute, so 09:18 rings a second time.
             c.advanceTo(at(1, "09:19:10.000"));
             c.setNow(at(1, "09:17:40.000"));
             c.advanceTo(at(1, "09:19:00.000"));
         },
         {"09:18 Pazartesi", "09:18 Pazartesi"}},
        {"clock set back from inside a bell's minute to a minute before it",
         at(1, "09:17:30.000"),
         [](FakeClock &c, ClockTick &, TempFolder &) {
             // Set back from 09:18:30 to a whole minute before the bell, so the bell rings again.
             c.advanceTo(at(1, "09:18:30.000"));
             c.setNow(at(1, "09:17:00.000"));
             c.advanceTo(at(1, "09:19:00.000"));
         },
         {"09:18 Pazartesi", "09:18 Pazartesi"}},
        {"clock set back into the minute it rang",
         at(1, "09:17:30.000"),
         [](FakeClock &c, ClockTick &, TempFolder &) {
             // Set back only to 09:18:20, inside the minute that already rang, so it does not ring
             // again.
             c.advanceTo(at(1, "09:19:10.000"));
             c.setNow(at(1, "09:18:20.000"));
             c.advanceTo(at(1, "09:19:30.000"));
         },
         {"09:18 Pazartesi"}},
        {"a fast clock stepped back 3 s, 1.5 s into a bell",
         at(1, "09:17:30.000"),
         [](FakeClock &c, ClockTick &, TempFolder &) {
             // Stepped back a few seconds to just before the minute, so the bell that started is
             // not rung again.
             c.advanceTo(at(1, "09:18:01.500"));
             c.setNow(at(1, "09:17:58.500"));
             c.advanceTo(at(1, "09:19:00.000"));
         },
         {"09:18 Pazartesi"}},
        {"a fast clock stepped back 1 s, 0.5 s into a bell",
         at(1, "09:17:30.000"),
         [](FakeClock &c, ClockTick &, TempFolder &) {
             // The same rule with a one-second step from 0.5 s into the bell.
             c.advanceTo(at(1, "09:18:00.500"));
             c.setNow(at(1, "09:17:59.500"));
             c.advanceTo(at(1, "09:19:00.000"));
         },
         {"09:18 Pazartesi"}},
        {"stepped back twice a few seconds, then 40 s, inside a bell's minute",
         at(1, "09:17:30.000"),
         [](FakeClock &c, ClockTick &, TempFolder &) {
             // Two small steps back and then a 40 s step inside the minute; none of them repeats
             // the bell.
             c.advanceTo(at(1, "09:18:02.000"));
             c.setNow(at(1, "09:17:59.000"));
             c.advanceTo(at(1, "09:18:01.000"));
             c.setNow(at(1, "09:17:58.000"));
             c.advanceTo(at(1, "09:18:50.000"));
             c.setNow(at(1, "09:18:10.000"));
             c.advanceTo(at(1, "09:19:00.000"));
         },
         {"09:18 Pazartesi"}},
        {"stepped back 3 s just after the minute after a bell",
         at(1, "09:17:30.000"),
         [](FakeClock &c, ClockTick &, TempFolder &) {
             // Stepping from 09:19:01 back to 09:18:58 lands inside the rung minute, so it does
             // not ring again.
             c.advanceTo(at(1, "09:19:01.000"));
             c.setNow(at(1, "09:18:58.000"));
             c.advanceTo(at(1, "09:19:30.000"));
         },
         {"09:18 Pazartesi"}},
        {"time zone changes 10 s into a bell's minute of the new zone",
         inUtc("06:17:30.000"),
         [](FakeClock &c, ClockTick &, TempFolder &) {
             // 06:18:10 UTC becomes 09:18:10 in Istanbul, ten seconds into the bell's minute. The
             // bell still rings once.
             c.advanceTo(inUtc("06:18:10.000"));
             c.setZone(QTimeZone(QByteArrayLiteral("Europe/Istanbul")));
             c.advance(1000);
             c.advanceTo(c.now().addSecs(60));
         },
         {"09:18 Pazartesi"}},
        {"time zone changes 40 s before a bell's minute of the new zone",
         inUtc("06:16:50.000"),
         [](FakeClock &c, ClockTick &, TempFolder &) {
             // 06:17:20 UTC becomes 09:17:20 in Istanbul, and the two minutes that follow ring
             // 09:18 once.
             c.advanceTo(inUtc("06:17:20.000"));
             c.setZone(QTimeZone(QByteArrayLiteral("Europe/Istanbul")));
             c.advance(120 * 1000);
         },
         {"09:18 Pazartesi"}},
        {"clock set forward over bells, into a bell's minute",
         at(1, "09:09:00.000"),
         [](FakeClock &c, ClockTick &, TempFolder &) {
             // The jump skips 09:10, but a bell whose minute the clock lands in, 09:18, still
             // rings, and then 09:20 rings.
             c.advance(30000);
             c.setNow(at(1, "09:18:30.000"));
             c.advanceTo(at(1, "09:21:00.000"));
         },
         {"09:18 Pazartesi", "09:20 Pazartesi"}},
        {"clock set forward over a bell, past its minute",
         at(1, "09:09:00.000"),
         [](FakeClock &c, ClockTick &, TempFolder &) {
             c.advance(30000);
             // Landing at 09:11:30 is past the 09:10 bell's minute, so only 09:18 rings.
             c.setNow(at(1, "09:11:30.000"));
             c.advanceTo(at(1, "09:19:00.000"));
         },
         {"09:18 Pazartesi"}},
        {"resume after three hours",
         at(1, "08:29:00.000"),
         [](FakeClock &c, ClockTick &, TempFolder &) {
             // Although the start is just before the 08:30 bell, nothing rings until 11:40.
             c.stall(3 * 3600 * 1000);
             c.advanceTo(at(1, "11:45:00.000"));
         },
         {"11:40 Pazartesi"}},
        {"timetable saved a second before the minute",
         at(1, "10:00:30.000"),
         [saveTime](FakeClock &c, ClockTick &tick, TempFolder &folder) {
             // One second before 10:01, that minute is saved into Monday's row and the row is
             // selected again, so 10:01 rings.
             c.advanceTo(at(1, "10:00:59.000"));
             saveTime(folder, "Pazartesi", "9dogrenci", "10:01");
             tick.selectTodayRow();
             c.advanceTo(at(1, "10:02:00.000"));
         },
         {"10:00 Pazartesi", "10:01 Pazartesi"}},
        {"broadcast stopped over a bell",
         at(1, "09:16:00.000"),
         [](FakeClock &c, ClockTick &tick, TempFolder &) {
             // The broadcast is stopped over 09:18, so it never rings; 09:20 rings after the tick
             // is switched back on.
             c.advanceTo(at(1, "09:17:00.000"));
             tick.setClockTickEnabled(false);
             c.advanceTo(at(1, "09:19:30.000"));
             tick.setClockTickEnabled(true);
             c.advanceTo(at(1, "09:21:00.000"));
         },
         {"09:20 Pazartesi"}},
        {"a bell at midnight rings from the new day's row",
         at(1, "23:59:30.000"),
         [saveTime](FakeClock &c, ClockTick &, TempFolder &folder) {
             // Tuesday's row gets a 00:00 bell and Monday's a 23:59 bell, so each day rings from
             // its own row.
             saveTime(folder, "Salı", "9dogrenci", "00:00");
             saveTime(folder, "Pazartesi", "9dogrenci", "23:59");
             c.advanceTo(at(2, "00:01:00.000"));
         },
         {"23:59 Pazartesi", "00:00 Salı"}},
        {"clocks go back: the minute shown twice rings twice",
         inBerlin(fallBack, "01:00:00.000"),
         [saveTime](FakeClock &c, ClockTick &, TempFolder &folder) {
             // Advancing four hours from 01:00 passes through 02:30 twice, once in each offset,
             // and both ring.
             saveTime(folder, "Pazar", "9dogrenci", "02:30");
             c.advance(4 * 3600 * 1000);
         },
         {"02:30 Pazar", "02:30 Pazar"}},
        {"clocks go forward: the minute skipped never rings",
         inBerlin(springForward, "01:00:00.000"),
         [saveTime](FakeClock &c, ClockTick &, TempFolder &folder) {
             // 02:30 does not exist on this day, so only 03:05 rings.
             saveTime(folder, "Pazar", "9dogrenci", "02:30");
             saveTime(folder, "Pazar", "9dogretmen", "03:05");
             c.advance(3 * 3600 * 1000);
         },
         {"03:05 Pazar"}},
    };
    // Each scenario becomes two rows whose tags end in "ticks" or "alarm"; the test reads that
    // suffix.
    for (const Row &row : rows) {
        QTest::addRow("%s, ticks", row.name) << row.startAt << row.scenario << row.rung;
        QTest::addRow("%s, alarm", row.name) << row.startAt << row.scenario << row.rung;
    }
}

void TestClockTick::alarmRingsTheMinutesTheTicksRing()
{
    QFETCH(QDateTime, startAt);
    QFETCH(Scenario, scenario);
    QFETCH(QStringList, rung);
    const bool onAlarm = QString::fromLatin1(QTest::currentDataTag()).endsWith("alarm");

    start(startAt, onAlarm);
    QStringList heard;
    // Replaces the recording set by start. A minute is noted only when it matches a slot of
    // today's row, and at most once per dispatch.
    m_tick->setDispatch([&] {
        const QString minute = m_tick->currentMinuteText();
        for (const QString &column : Schema::slotColumns()) {
            if (m_store->todayRow().value(column) == minute) {
                heard << minute + " " + m_store->todayRow().value("gunler");
                return;
            }
        }
    });
    // The scenario drives the clock and the tick; on the alarm, the minutes heard must be the
    // same.
    scenario(*m_clock, *m_tick, *m_folder);
    QCOMPARE(heard, rung);
}

void TestClockTick::alarmSleepsBetweenBells()
{
    // Once a minute, and three times for a bell (its preparation, arming and
    // minute); with the broadcast stopped only at midnight, for the new day.
    start(at(1, "15:39:00.000"), true);
    // Counts every time the alarm wakes the tick.
    QSignalSpy wakes(m_alarm.get(), &IWallAlarm::due);
    m_clock->advanceTo(at(1, "15:41:00.000"));
    QCOMPARE(m_dispatched, (QStringList{"15:39 Pazartesi", "15:40 Pazartesi", "15:41 Pazartesi"}));
    QCOMPARE(wakes.size(), 5); // the first second, three for the 15:40 bell, 15:41
    m_clock->advanceTo(at(1, "16:41:00.000"));
    // The extra hour adds exactly 60 wakes, one per minute, so no bell falls within it.
    QCOMPARE(wakes.size(), 65);

    m_tick->setClockTickEnabled(false);
    // With the broadcast stopped, the night passes to Tuesday morning.
    m_clock->advanceTo(at(2, "08:00:00.000"));
    // Only one more wake happens, at midnight, where the new day's row is selected.
    QCOMPARE(wakes.size(), 66);
    QCOMPARE(m_dayShown, QString("Salı"));
    QCOMPARE(m_store->todayRow().value("gunler"), QString("Salı"));
    // 3 dispatches before 15:41 and 60 in the following hour; none while the tick was off.
    QCOMPARE(m_dispatched.size(), 63);
}

// Runs the tests under a core application, with no GUI objects.
QTEST_GUILESS_MAIN(TestClockTick)
#include "TestClockTick.moc"
