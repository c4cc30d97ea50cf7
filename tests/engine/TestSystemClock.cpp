// The real timers on the Qt event loop, held up by a blocking sleep on their
// thread: what counts is how many timeouts come, never when.

#include "engine/SystemClock.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

class TestSystemClock : public QObject
{
    Q_OBJECT
private slots:
    void intervalTimerHeldUpFiresOnceThenKeepsItsDeadlines();
    void singleShotFiresOnce();
};

void TestSystemClock::intervalTimerHeldUpFiresOnceThenKeepsItsDeadlines()
{
    SystemClock clock;
    QtTimerFactory timers(clock);
    const std::unique_ptr<ITimer> timer = timers.createTimer(TimerKind::Interval, 300);
    QSignalSpy timeouts(timer.get(), &ITimer::timeout);
    timer->start();
    // Five deadlines (300 … 1500 ms) pass while the thread sleeps; the next
    // one, at 1800 ms, is still 150 ms ahead when it wakes.
    QThread::msleep(1650);
    QTest::qWait(50);
    QCOMPARE(timeouts.size(), 1);
    QVERIFY(timer->isActive());
    QTRY_COMPARE(timeouts.size(), 2);
}

void TestSystemClock::singleShotFiresOnce()
{
    SystemClock clock;
    QtTimerFactory timers(clock);
    const std::unique_ptr<ITimer> timer = timers.createTimer(TimerKind::SingleShot, 10);
    QSignalSpy timeouts(timer.get(), &ITimer::timeout);
    timer->setInterval(20);
    timer->start();
    QTRY_COMPARE(timeouts.size(), 1);
    QVERIFY(!timer->isActive());
    QTest::qWait(100);
    QCOMPARE(timeouts.size(), 1);
}

QTEST_GUILESS_MAIN(TestSystemClock)
#include "TestSystemClock.moc"
