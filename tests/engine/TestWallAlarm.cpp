// The wall-clock alarm: the real one on the kernel's timer, and the fake one
// that the simulations run on.

#include "FakeClock.h"

#include "engine/WallAlarm.h"

#include <QSignalSpy>
#include <QTest>

#include <ctime>

class TestWallAlarm : public QObject
{
    Q_OBJECT
private slots:
    void realAlarmFires();
    void realAlarmHearsTheClockSet();
    void fakeAlarmFollowsTheWallClock_data();
    void fakeAlarmFollowsTheWallClock();
    void fakeAlarmCancelled();
};

void TestWallAlarm::realAlarmFires()
{
    WallAlarm alarm;
    QVERIFY(alarm.isValid());
    QSignalSpy due(&alarm, &IWallAlarm::due);
    alarm.setAt(QDateTime::currentDateTime().addMSecs(50));
    QVERIFY(alarm.isSet());
    QTRY_COMPARE(due.size(), 1);
    QVERIFY(!alarm.isSet());

    // A moment already past fires at once.
    alarm.setAt(QDateTime::currentDateTime().addSecs(-3600));
    QTRY_COMPARE(due.size(), 2);
}

void TestWallAlarm::realAlarmHearsTheClockSet()
{
    WallAlarm alarm;
    QSignalSpy changed(&alarm, &IWallAlarm::clockChanged);
    alarm.setAt(QDateTime::currentDateTime().addSecs(3600));
    // Setting the clock to what it shows is still a set; it needs privileges.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (clock_settime(CLOCK_REALTIME, &now) != 0)
        QSKIP("the wall clock cannot be set without privileges");
    QTRY_COMPARE(changed.size(), 1);
}

using Step = std::function<void(FakeClock &)>;
Q_DECLARE_METATYPE(Step)

// The alarm is set for 10:00:00 at 09:59:00; then the steps run. Each row
// lists what the alarm says, with the wall time at which it says it.
void TestWallAlarm::fakeAlarmFollowsTheWallClock_data()
{
    QTest::addColumn<Step>("steps");
    QTest::addColumn<QStringList>("heard");

    const QDate day(2026, 3, 2);
    const auto at = [day](const char *time) {
        return QDateTime(day, QTime::fromString(QLatin1String(time), "HH:mm:ss"));
    };
    QTest::newRow("reached") << Step([](FakeClock &c) { c.advance(120000); })
                             << QStringList{"10:00:00 due"};
    QTest::newRow("not yet") << Step([](FakeClock &c) { c.advance(59999); }) << QStringList{};
    QTest::newRow("jump forward past it") << Step([at](FakeClock &c) {
        c.setNow(at("10:30:00"));
        c.advance(1);
    }) << QStringList{"10:30:00 clock set", "10:30:00 due"};
    QTest::newRow("jump back: still waits for the wall moment") << Step([at](FakeClock &c) {
        c.advance(30000);
        c.setNow(at("09:00:00"));
        c.advance(3600000);
    }) << QStringList{"09:00:00 clock set", "10:00:00 due"};
    QTest::newRow("resume after three hours")
        << Step([](FakeClock &c) { c.stall(3 * 3600000); }) << QStringList{"12:59:00 due"};
}

void TestWallAlarm::fakeAlarmFollowsTheWallClock()
{
    QFETCH(Step, steps);
    QFETCH(QStringList, heard);

    FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 59)));
    const std::unique_ptr<IWallAlarm> alarm = clock.createWallAlarm();
    QStringList said;
    const auto note = [&](const char *what) {
        said << clock.now().time().toString("HH:mm:ss") + QLatin1Char(' ') + QLatin1String(what);
    };
    connect(alarm.get(), &IWallAlarm::due, this, [&] { note("due"); });
    connect(alarm.get(), &IWallAlarm::clockChanged, this, [&] { note("clock set"); });
    alarm->setAt(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    steps(clock);
    QCOMPARE(said, heard);
    QCOMPARE(alarm->isSet(), heard.isEmpty() || !heard.last().endsWith("due"));
}

void TestWallAlarm::fakeAlarmCancelled()
{
    FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 59)));
    const std::unique_ptr<IWallAlarm> alarm = clock.createWallAlarm();
    QSignalSpy due(alarm.get(), &IWallAlarm::due);
    alarm->setAt(clock.now().addSecs(10));
    alarm->setAt(clock.now().addSecs(20)); // the last aim counts
    clock.advance(15000);
    QCOMPARE(due.size(), 0);
    alarm->cancel();
    clock.advance(3600000);
    QCOMPARE(due.size(), 0);
    QVERIFY(!alarm->isSet());
}

QTEST_GUILESS_MAIN(TestWallAlarm)
#include "TestWallAlarm.moc"
