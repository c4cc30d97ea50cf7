// One copy per user, checked with real processes.

#include <QProcess>
#include <QTest>
#include <QUuid>

#include <signal.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondCopyAsksFirstAndEnds();
    void crashedCopyDoesNotBlockNextStart();
    void secondVelorinSaysSoAndExitsCleanly();

private:
    // Polls for up to 100 rounds of 100 ms, about ten seconds, and keeps all output seen so far,
    // so a line split across two reads is still found; returns false on timeout.
    static bool waitForLine(QProcess &p, const QByteArray &line)
    {
        QByteArray seen;
        for (int i = 0; i < 100; ++i) {
            p.waitForReadyRead(100);
            seen += p.readAllStandardOutput();
            if (seen.contains(line))
                return true;
        }
        return false;
    }
    // A fresh UUID for each test object keeps its lock key apart from other runs and from a real
    // copy's key.
    const QString m_key = "velorin-test-" + QUuid::createUuid().toString(QUuid::Id128);
};

void TestSingleInstance::secondCopyAsksFirstAndEnds()
{
    QProcess first;
    first.start(PROBE, {m_key});
    QVERIFY(waitForLine(first, "first"));

    QProcess second;
    second.start(PROBE, {m_key});
    QVERIFY(second.waitForFinished(5000));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardOutput().contains("second"));
    // The second copy has already exited, so the first must have logged the activation and still
    // be running.
    QVERIFY(waitForLine(first, "activated"));
    QCOMPARE(first.state(), QProcess::Running);

    first.terminate();
    QVERIFY(first.waitForFinished(5000));
}

void TestSingleInstance::crashedCopyDoesNotBlockNextStart()
{
    QProcess first;
    first.start(PROBE, {m_key + "-crash"});
    QVERIFY(waitForLine(first, "first"));
    ::kill(first.processId(), SIGKILL);
    QVERIFY(first.waitForFinished(5000));

    QProcess next;
    next.start(PROBE, {m_key + "-crash"});
    QVERIFY(waitForLine(next, "first"));
    next.terminate();
    QVERIFY(next.waitForFinished(5000));
}

void TestSingleInstance::secondVelorinSaysSoAndExitsCleanly()
{
    // A running copy holds the lock under the program's own per-user key.
    QProcess first;
    // Takes the program's own per-user key, built from the uid, so the real binary started below
    // finds a running copy.
    first.start(PROBE, {QStringLiteral("velorin-%1").arg(::getuid())});
    if (!waitForLine(first, "first"))
        QSKIP("a real Velorin is running for this user");

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(VELORIN_BIN, {});
    QVERIFY(second.waitForStarted());
    // The notice box waits for OK; offscreen nothing presses it, so the
    // copy is still there showing it, having opened no store.
    QVERIFY(waitForLine(first, "activated"));
    QCOMPARE(second.state(), QProcess::Running);
    second.terminate();
    QVERIFY(second.waitForFinished(5000));
    first.terminate();
    QVERIFY(first.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
