// The next events of a day, worked out from today's row, the dispatch's
// state and the moment now: which minute rings next and the bell heard on it,
// when the engine prepares and arms it, the end of a ringing bell, midnight,
// and the earliest of them.

#include "TestDays.h"
#include "engine/Planner.h"
#include "store/Schema.h"

#include <QTest>
#include <QTimeZone>

#include <algorithm>

namespace {

// The table's days are a Monday in a zone without daylight saving, so that
// the cases read the same on any machine.
const QTimeZone &schoolZone()
{
    // Built once on the first call and shared by every case; initTestCase stops the test before
    // any case if this zone has no data.
    static const QTimeZone zone("Europe/Istanbul");
    return zone;
}

// Every moment the table names falls on this date, which is why momentText writes times on it
// without a date.
const QDate Monday(2026, 12, 14);

// Milliseconds are part of the format, so a bare "08:20" fails the assertion; the moment is taken
// on Monday in the school zone.
QDateTime monday(const QString &time)
{
    const QTime t = QTime::fromString(time, "HH:mm:ss.zzz");
    Q_ASSERT(t.isValid());
    return QDateTime(Monday, t, schoolZone());
}

QString momentText(const QDateTime &moment)
{
    // Converting to the school zone first lets a moment planned on another clock read as the table
    // writes it.
    const QDateTime shown = moment.toTimeZone(schoolZone());
    const QString time = shown.time().toString("HH:mm:ss.zzz");
    if (shown.date() == Monday)
        return time;
    // Only midnight or a bell ending after it lands on the following day; any other date falls
    // through to the full ISO text, so an unexpected day is plain in a failed comparison.
    if (shown.date() == Monday.addDays(1))
        return "next day " + time;
    return shown.toString(Qt::ISODateWithMs);
}

// "08:25 Öğretmen Zili, prepare 08:24:55.000, arm 08:24:59.800; end
// 08:20:10.000; wake 08:20:10.000", or "no bell; wake next day 00:00:00.000".
QString planText(const NextEvents &events)
{
    QStringList parts;
    // Without a coming bell the text starts with "no bell" and only the end, if any, and the wake
    // follow.
    if (events.bell) {
        const ComingBellPlan &bell = *events.bell;
        parts << QStringLiteral("%1 %2, prepare %3, arm %4")
                     .arg(bell.bell.minute.toString("HH:mm"), bellCaption(bell.bell.bell),
                          momentText(bell.prepareAt), momentText(bell.armAt));
    } else {
        parts << "no bell";
    }
    // An end is printed only when the planner gives one; a bell of no duration gives none.
    if (events.ringingBellEnd)
        parts << "end " + momentText(*events.ringingBellEnd);
    // The cases show the wake is the earliest of the prepare moment, the ringing end and midnight:
    // an end at 08:20:10.000 comes before a prepare at 08:24:55.000, so it is the wake.
    parts << "wake " + momentText(events.nextWake());
    return parts.join("; ");
}

// A day with nothing left: no bell, no end, waking at the next midnight.
const QString OnlyMidnight = "no bell; wake next day 00:00:00.000";

} // namespace

class TestPlanner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void nextEvents_data();
    void nextEvents();

    void bellMomentsAreThoseOfItsMinute();
    void daylightSavingChange_data();
    void daylightSavingChange();
    void momentsOnTheClockOfNow_data();
    void momentsOnTheClockOfNow();
};

void TestPlanner::initTestCase()
{
    // Without zone data every moment the table builds would be wrong, so the whole test stops
    // here.
    QVERIFY2(schoolZone().isValid(), "the time zone data is missing");
}

void TestPlanner::nextEvents_data()
{
    QTest::addColumn<QStringList>("slotTimes");
    // False leaves input.today unset, the case of a day without a row, even though slotTimes is
    // given.
    QTest::addColumn<bool>("rowRead");
    QTest::addColumn<bool>("broadcastStopped");
    // "start+seconds" of a bell ringing now, or empty.
    QTest::addColumn<QString>("ringing");
    // Read through monday(), so milliseconds must be written.
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("expected");

    // Column=time pairs as dayOf reads them; the expected captions show the column decides the
    // bell heard.
    const QStringList morning{"toplanma=08:20", "1dogretm=08:25", "1dcikis=09:00",
                              "2dogrenci=09:10", "2dcikis=09:50"};

    // At 07:00 the next minute is 08:20; it is prepared 5 s and armed 0.2 s before it, and the
    // wake is the prepare moment.
    QTest::newRow("before the day: the assembly bell")
        << morning << true << false << ""
        << "07:00:00.000"
        << "08:20 Toplanma Zili, prepare 08:19:55.000, arm 08:19:59.800; wake 08:19:55.000";
    // Inside the five seconds the prepare moment is moved up to now, 08:24:57.300, while arming
    // stays at 08:24:59.800.
    QTest::newRow("in the prepare seconds: prepared now, armed on time")
        << morning << true << false << ""
        << "08:24:57.300"
        << "08:25 Öğretmen Zili, prepare 08:24:57.300, arm 08:24:59.800; wake 08:24:57.300";
    // A timetable saved a second before the minute is planned again from now.
    QTest::newRow("saved a second before the minute")
        << morning << true << false << ""
        << "08:24:59.000"
        << "08:25 Öğretmen Zili, prepare 08:24:59.000, arm 08:24:59.800; wake 08:24:59.000";
    // Past the arming moment both are moved to now: 08:24:59.900 for prepare and arm alike.
    QTest::newRow("saved after the arming moment: prepared and armed now")
        << morning << true << false << ""
        << "08:24:59.900"
        << "08:25 Öğretmen Zili, prepare 08:24:59.900, arm 08:24:59.900; wake 08:24:59.900";
    QTest::newRow("the last millisecond before a boundary")
        << morning << true << false << ""
        << "08:59:59.999"
        << "09:00 Çıkış Zili, prepare 08:59:59.999, arm 08:59:59.999; wake 08:59:59.999";
    // A minute is past from its first millisecond, so at 09:00:00.000 the 09:00 bell is no longer
    // next and 09:10 is.
    QTest::newRow("exactly on a boundary: its bell is not next")
        << morning << true << false << ""
        << "09:00:00.000"
        << "09:10 Öğrenci Zili, prepare 09:09:55.000, arm 09:09:59.800; wake 09:09:55.000";
    QTest::newRow("late in a ringing minute: its bell is not next")
        << morning << true << false << ""
        << "09:00:59.999"
        << "09:10 Öğrenci Zili, prepare 09:09:55.000, arm 09:09:59.800; wake 09:09:55.000";
    // At 09:50:00.000 the last slot's minute has begun, so nothing is left before midnight.
    QTest::newRow("the last bell passed: only midnight") << morning << true << false << ""
                                                         << "09:50:00.000" << OnlyMidnight;
    QTest::newRow("the last second of the day") << morning << true << false << ""
                                                << "23:59:59.999" << OnlyMidnight;

    QTest::newRow("a bell at 00:00, on its boundary: the next one")
        << QStringList{"toplanma=00:00", "1dcikis=00:40"} << true << false << ""
        << "00:00:00.000"
        << "00:40 Çıkış Zili, prepare 00:39:55.000, arm 00:39:59.800; wake 00:39:55.000";
    // Tomorrow's 00:00 comes from tomorrow's row, read at midnight.
    QTest::newRow("a bell at 00:00 seen at night: not tomorrow's")
        << QStringList{"toplanma=00:00"} << true << false << ""
        << "23:59:58.000" << OnlyMidnight;
    // The prepare moment still falls on the same day, at 00:00:55.000.
    QTest::newRow("a bell at 00:01 from midnight")
        << QStringList{"5dcikis=00:01"} << true << false << ""
        << "00:00:00.000"
        << "00:01 Çıkış Zili, prepare 00:00:55.000, arm 00:00:59.800; wake 00:00:55.000";

    // One minute in several slots: every bell starts, the last one is heard.
    QTest::newRow("assembly and student in one minute: the student bell")
        << QStringList{"toplanma=08:20", "2dogrenci=08:20"} << true << false << ""
        << "08:00:00.000"
        << "08:20 Öğrenci Zili, prepare 08:19:55.000, arm 08:19:59.800; wake 08:19:55.000";
    QTest::newRow("all four kinds in one minute: the exit bell")
        << QStringList{"toplanma=10:40", "2dogrenci=10:40", "5dogretmen=10:40", "12dcikis=10:40"}
        << true << false << ""
        << "08:00:00.000"
        << "10:40 Çıkış Zili, prepare 10:39:55.000, arm 10:39:59.800; wake 10:39:55.000";
    // Slots are ordered by time, not by lesson: lesson 5's 09:00 comes before lesson 2's 11:00.
    QTest::newRow("slots out of order: the earliest time, not the first lesson")
        << QStringList{"2dcikis=11:00", "5dogretmen=09:00"} << true << false << ""
        << "08:00:00.000"
        << "09:00 Öğretmen Zili, prepare 08:59:55.000, arm 08:59:59.800; wake 08:59:55.000";

    // Texts the clock's minute never equals are passed over.
    for (const char *never :
         {"xx:xx", "8:30", "08:3", "24:00", "08:60", " 08:30", "08:30 ", "08.30", "", "08:30:00"}) {
        // Each text sits in lesson 1's teacher slot beside a valid 09:00 exit, so passing it over
        // leaves the 09:00 exit bell as the next one.
        QTest::addRow("never rings: \"%s\"", never)
            << QStringList{QStringLiteral("1dogretm=") + never, "1dcikis=09:00"} << true << false
            << ""
            << "08:00:00.000"
            << "09:00 Çıkış Zili, prepare 08:59:55.000, arm 08:59:59.800; wake 08:59:55.000";
    }
    QTest::newRow("every slot unused") << QStringList{} << true << false << ""
                                       << "08:00:00.000" << OnlyMidnight;

    // Even inside 08:25's prepare seconds, a stopped broadcast plans no bell.
    QTest::newRow("broadcast stopped: only midnight") << morning << true << true << ""
                                                      << "08:24:58.000" << OnlyMidnight;
    QTest::newRow("no row for today: only midnight") << morning << false << false << ""
                                                     << "07:00:00.000" << OnlyMidnight;

    // A ringing bell's end: whole seconds from its start.
    QTest::newRow("a ringing bell ends before the next bell")
        << morning << true << false << "08:20:00.000+10"
        << "08:20:03.400"
        << "08:25 Öğretmen Zili, prepare 08:24:55.000, arm 08:24:59.800; end 08:20:10.000; "
           "wake 08:20:10.000";
    // 600 s end at 08:30:00.000, after the 08:24:55.000 prepare, so the prepare is the wake.
    QTest::newRow("a ringing bell ends after the next bell is prepared")
        << morning << true << false << "08:20:00.000+600"
        << "08:20:03.400"
        << "08:25 Öğretmen Zili, prepare 08:24:55.000, arm 08:24:59.800; end 08:30:00.000; "
           "wake 08:24:55.000";
    // The 10 s ended at 08:20:10.000 but now is 08:21:00.000; the end is given as now rather than
    // left in the past.
    QTest::newRow("a ringing bell's end is overdue: now")
        << morning << true << false << "08:20:00.000+10"
        << "08:21:00.000"
        << "08:25 Öğretmen Zili, prepare 08:24:55.000, arm 08:24:59.800; end 08:21:00.000; "
           "wake 08:21:00.000";
    // Zero seconds give no end at all, so the wake is the next prepare.
    QTest::newRow("a ringing bell of no duration plays on: no end")
        << morning << true << false << "08:20:00.000+0"
        << "08:20:03.400"
        << "08:25 Öğretmen Zili, prepare 08:24:55.000, arm 08:24:59.800; wake 08:24:55.000";
    // The broadcast stop holds back new bells, not the one ringing.
    QTest::newRow("broadcast stopped while a bell rings: its end, no bell")
        << morning << true << true << "08:20:00.000+10"
        << "08:20:03.400"
        << "no bell; end 08:20:10.000; wake 08:20:10.000";
    // 90 s from 23:59:30.000 end at 00:01:00.000 the next day; midnight is earlier, so it is the
    // wake while the end is still reported.
    QTest::newRow("a bell rings past midnight: its end first")
        << QStringList{} << false << false << "23:59:30.000+90"
        << "23:59:40.000"
        << "no bell; end next day 00:01:00.000; wake next day 00:00:00.000";
}

void TestPlanner::nextEvents()
{
    QFETCH(QStringList, slotTimes);
    QFETCH(bool, rowRead);
    QFETCH(bool, broadcastStopped);
    QFETCH(QString, ringing);
    QFETCH(QString, now);
    QFETCH(QString, expected);

    PlannerInput input;
    if (rowRead)
        input.today = dayOf(slotTimes);
    input.broadcastStopped = broadcastStopped;
    if (!ringing.isEmpty()) {
        // "08:20:00.000+10" splits into a start read by monday() and whole seconds read by toInt.
        const QStringList startAndSeconds = ringing.split('+');
        input.ringing = RingingBell{monday(startAndSeconds.at(0)), startAndSeconds.at(1).toInt()};
    }
    // Compared as text, so a failure shows the whole plan at once.
    QCOMPARE(planText(planNextEvents(input, monday(now))), expected);
}

// The table speaks of times of the day; here the moments themselves.
void TestPlanner::bellMomentsAreThoseOfItsMinute()
{
    PlannerInput input;
    input.today = dayOf({"2dogretmen=10:05"});
    const NextEvents events = planNextEvents(input, monday("08:00:00.000"));
    QVERIFY(events.bell);
    QCOMPARE(events.bell->bell, (BellOfDay{QTime(10, 5), Bell::Teacher}));
    // The boundary is the moment the minute begins, on now's date and clock.
    QCOMPARE(events.bell->boundary, monday("10:05:00.000"));
    QCOMPARE(events.bell->prepareAt, monday("10:04:55.000"));
    QCOMPARE(events.bell->armAt, monday("10:04:59.800"));
    // Midnight is the start of Tuesday in the school zone.
    QCOMPARE(events.midnight, QDateTime(Monday.addDays(1), QTime(0, 0), schoolZone()));
    // Nothing rings, so the wake is the prepare moment.
    QCOMPARE(events.nextWake(), monday("10:04:55.000"));
}

// On the days the clock goes forward or back, a minute rings as often as the
// clock shows it: a skipped minute never, a minute shown twice twice.
void TestPlanner::daylightSavingChange_data()
{
    QTest::addColumn<QStringList>("slotTimes");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("expectedBoundary"); // invalid: no bell

    const QTimeZone berlin("Europe/Berlin");
    const QDate forward(2026, 3, 29); // 02:00 CET becomes 03:00 CEST
    const QDate back(2026, 10, 25);   // 03:00 CEST becomes 02:00 CET
    // Fixed offsets of one and two hours let a case name which pass of a repeated hour it means;
    // inBerlin then puts the moment on Berlin's clock.
    const QTimeZone cet(3600);
    const QTimeZone cest(7200);
    const auto at = [](QDate date, int h, int m, const QTimeZone &zone) {
        return QDateTime(date, QTime(h, m), zone);
    };
    const auto inBerlin = [&berlin](const QDateTime &moment) { return moment.toTimeZone(berlin); };

    // 02:30 never shows on the forward day, so from 01:00 the next minute is 03:30 CEST.
    QTest::newRow("forward: a skipped minute never rings")
        << QStringList{"toplanma=02:30", "1dcikis=03:30"} << inBerlin(at(forward, 1, 0, cet))
        << inBerlin(at(forward, 3, 30, cest));
    // 01:59:59 CET is one second before 03:00 CEST.
    QTest::newRow("forward: the first minute after the gap is a second away")
        << QStringList{"1dcikis=03:00"} << inBerlin(at(forward, 1, 59, cet).addSecs(59))
        << inBerlin(at(forward, 3, 0, cest));
    // From 01:00 CET (00:00 UTC), 08:00 CEST (06:00 UTC) is seven clock hours but six real hours
    // away.
    QTest::newRow("forward: a morning bell, an hour less away")
        << QStringList{"toplanma=08:00"} << inBerlin(at(forward, 1, 0, cet))
        << inBerlin(at(forward, 8, 0, cest));
    QTest::newRow("back: a minute of the first pass")
        << QStringList{"toplanma=02:30"} << inBerlin(at(back, 2, 10, cest))
        << inBerlin(at(back, 2, 30, cest));
    // 02:30 CEST has passed; 02:30 CET is 45 real minutes after 02:45 CEST.
    QTest::newRow("back: the minute again, after it rang the first time")
        << QStringList{"toplanma=02:30"} << inBerlin(at(back, 2, 45, cest))
        << inBerlin(at(back, 2, 30, cet));
    // The minute's second pass has begun, so the expected boundary is invalid: no bell.
    QTest::newRow("back: the second pass is the last")
        << QStringList{"toplanma=02:30"} << inBerlin(at(back, 2, 30, cet)) << QDateTime();
    // From 01:00 CEST (23:00 UTC), 08:00 CET (07:00 UTC) is seven clock hours but eight real hours
    // away.
    QTest::newRow("back: a morning bell, an hour more away")
        << QStringList{"toplanma=08:00"} << inBerlin(at(back, 1, 0, cest))
        << inBerlin(at(back, 8, 0, cet));
}

void TestPlanner::daylightSavingChange()
{
    QFETCH(QStringList, slotTimes);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, expectedBoundary);
    // If Berlin's data is missing, the moments built from it are invalid.
    QVERIFY2(now.isValid(), "the time zone data is missing");

    PlannerInput input;
    input.today = dayOf(slotTimes);
    const NextEvents events = planNextEvents(input, now);
    // Midnight is the next day's start in now's zone, not in the school zone.
    QCOMPARE(events.midnight, now.date().addDays(1).startOfDay(now.timeZone()));
    if (!expectedBoundary.isValid()) {
        QVERIFY(!events.bell);
        return;
    }
    QVERIFY(events.bell);
    // The minute read on the clock and the instant are checked apart, so 02:30 CEST and 02:30 CET
    // are told apart.
    QCOMPARE(events.bell->bell.minute, expectedBoundary.time());
    QCOMPARE(events.bell->boundary.toMSecsSinceEpoch(), expectedBoundary.toMSecsSinceEpoch());
    // Prepare is 5 s before the boundary or now, whichever is later, as at 01:59:59 CET with 03:00
    // one second away.
    QCOMPARE(events.bell->prepareAt, std::max(now, expectedBoundary.addSecs(-5)));
}

// The minute is read on the clock now is given in, whatever its kind.
void TestPlanner::momentsOnTheClockOfNow_data()
{
    QTest::addColumn<QDateTime>("now");
    const QTime seven(7, 0);
    // Local time is the machine's own zone, whatever it is.
    QTest::newRow("local time") << QDateTime(Monday, seven, Qt::LocalTime);
    QTest::newRow("UTC") << QDateTime(Monday, seven, Qt::UTC);
    QTest::newRow("offset") << QDateTime(Monday, seven, Qt::OffsetFromUTC, -5 * 3600);
    QTest::newRow("time zone") << QDateTime(Monday, seven, QTimeZone("Asia/Tokyo"));
}

void TestPlanner::momentsOnTheClockOfNow()
{
    QFETCH(QDateTime, now);
    PlannerInput input;
    input.today = dayOf({"toplanma=08:20"});
    // Started 3 s before now for 10 s, so it is still ringing.
    input.ringing = RingingBell{now.addSecs(-3), 10};
    const NextEvents events = planNextEvents(input, now);
    QVERIFY(events.bell);
    // The boundary stays on now's clock at 08:20 on Monday rather than being moved to the school
    // zone.
    QCOMPARE(events.bell->boundary.timeSpec(), now.timeSpec());
    QCOMPARE(events.bell->boundary.time(), QTime(8, 20));
    QCOMPARE(events.bell->boundary.date(), Monday);
    QVERIFY(events.ringingBellEnd);
    // Ten seconds from three seconds ago is seven seconds after now.
    QCOMPARE(*events.ringingBellEnd, now.addSecs(7));
    QCOMPARE(events.midnight.timeSpec(), now.timeSpec());
    QCOMPARE(events.midnight.time(), QTime(0, 0));
    QCOMPARE(events.midnight.date(), Monday.addDays(1));
}

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestPlanner)
#include "TestPlanner.moc"
