// The wall-clock alarm: the real one on the kernel's timer, and the fake one
// that the simulations run on.

#include "FakeClock.h"

#include "engine/WallAlarm.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>

#include <sys/syscall.h>
#include <unistd.h>

class TestWallAlarm : public QObject
{
    Q_OBJECT
private slots:
    void realAlarmFires();
    void realAlarmHearsTheClockSet();
    void realAlarmHearsTheZoneChange();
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
    // Straight to the kernel, past any faked time in the process (faketime):
    // the machine's clock is set to what it really shows, never to the fake.
    timespec now{};
    syscall(SYS_clock_gettime, CLOCK_REALTIME, &now);
    if (syscall(SYS_clock_settime, CLOCK_REALTIME, &now) != 0)
        QSKIP("the wall clock cannot be set without privileges");
    QTRY_COMPARE(changed.size(), 1);
}

// The zone files in a folder of their own, as /etc holds them: localtime a
// link into the zone database, timezone the zone's name. Each is replaced as
// the tools do it, and each replacement is heard once.
void TestWallAlarm::realAlarmHearsTheZoneChange()
{
    const QString zones = QStringLiteral("/usr/share/zoneinfo/");
    if (!QFileInfo::exists(zones + "Europe/Istanbul"))
        QSKIP("no zone database");
    QTemporaryDir etc;
    QVERIFY(etc.isValid());
    const QString localtime = etc.filePath("localtime");
    const QString fresh = etc.filePath("new");
    // Written beside, then renamed over: whole at every instant.
    const auto replace = [&](const QString &path, const QByteArray &bytes) {
        QFile file(fresh);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
               file.flush() && std::rename(qPrintable(fresh), qPrintable(path)) == 0;
    };
    const auto zoneBytes = [&](const char *zone) {
        QFile file(zones + QLatin1String(zone));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QVERIFY(QFile::link(zones + "Etc/UTC", localtime));
    QVERIFY(replace(etc.filePath("timezone"), "Etc/UTC\n"));

    WallAlarm alarm(etc.path(), nullptr);
    QSignalSpy changed(&alarm, &IWallAlarm::clockChanged);
    alarm.setAt(QDateTime::currentDateTime().addSecs(3600));

    // The link renamed over, as the time service does it.
    QVERIFY(QFile::link(zones + "Europe/Istanbul", fresh));
    QVERIFY(std::rename(qPrintable(fresh), qPrintable(localtime)) == 0);
    QTRY_COMPARE(changed.size(), 1);
    // The zone's name alone.
    QVERIFY(replace(etc.filePath("timezone"), "Europe/Istanbul\n"));
    QTRY_COMPARE(changed.size(), 2);

    // Other files of the folder come and go: nothing to hear.
    QVERIFY(replace(etc.filePath("resolv.conf"), "nameserver 127.0.0.1\n"));
    QTest::qWait(200);
    QCOMPARE(changed.size(), 2);

    // The link removed and made again, as ln -sf does: the moment without
    // one is not a change to the zone the C library falls back on.
    QVERIFY(QFile::remove(localtime));
    QVERIFY(QFile::link(zones + "Europe/Berlin", localtime));
    QTRY_COMPARE(changed.size(), 3);

    // A copy of a zone instead of a link, then written over in place.
    QVERIFY(replace(localtime, zoneBytes("Europe/Istanbul")));
    QTRY_COMPARE(changed.size(), 4);
    {
        QFile file(localtime);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(zoneBytes("Europe/Berlin"));
    }
    QTRY_VERIFY(changed.size() > 4);
    // The aim stands; its owner plans again.
    QVERIFY(alarm.isSet());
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
