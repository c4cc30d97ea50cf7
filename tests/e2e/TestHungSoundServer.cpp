// The real velorin on a real display whose sound server has hung: it accepts
// connections and never answers. The bells of two minutes in a row are
// started in their minutes, each reported as not heard, and the program runs
// on: a hung sound output never holds up the clock.

#include "HungSoundServer.h"
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

struct LogLine
{
    QDateTime when;
    QString what;
    QString slot;
    QString outcome;
};

QList<LogLine> readLog(const QString &path)
{
    QFile file(path);
    QList<LogLine> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(raw).split('\t');
        if (fields.size() == 5)
            lines.append({QDateTime::fromString(fields[0], Qt::ISODateWithMs), fields[1], fields[2],
                          fields[4]});
    }
    return lines;
}

} // namespace

class TestHungSoundServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bellsOfTwoMinutesStartOnTime();
};

void TestHungSoundServer::initTestCase()
{
    const bool ci = qEnvironmentVariable("CI") == "true";
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !QFile::exists(ProgramRun::FakeTimeLib)) {
        if (ci)
            QFAIL("needs a display (xvfb-run) and libfaketime");
        QSKIP("needs a display (xvfb-run) and libfaketime");
    }
}

void TestHungSoundServer::bellsOfTwoMinutesStartOnTime()
{
    TempFolder folder;
    QVERIFY(ProgramRun::install(folder));
    const QString exe = folder.file("velorin");
    const QString bell = folder.file("muzikler/zil.wav");
    QVERIFY(ProgramRun::makeTone(bell, 8, 660));

    // The program's clock is set whole seconds off ours, so that its first
    // bell minute turns 8 s from now, or a bit more.
    const QDateTime realNow = ProgramRun::realNow();
    const QDateTime first = ProgramRun::fakeMinute();
    const QDateTime second = first.addSecs(60);
    const qint64 offsetSec = ProgramRun::offsetFor(realNow, first, 8000);
    const QDateTime realSecond = second.addSecs(-offsetSec);

    QString setup =
        ProgramRun::timetable(first.date(), {{"2dogrenci", first}, {"2dogretmen", second}});
    setup += QString("UPDATE calmasuresi SET ogrzili='%1', ogretzili='%1', ogrgiris='5', "
                     "ogretgiris='5', systray='False';")
                 .arg(bell);
    QVERIFY(folder.sql(setup));

    HungSoundServer hung;
    QVERIFY(hung.isListening());
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile noAlsa(runtime.filePath("asound.conf"));
    QVERIFY(noAlsa.open(QIODevice::WriteOnly));
    noAlsa.close();

    QProcess velorin;
    QProcessEnvironment env = ProgramRun::environment(offsetSec);
    env.insert("PULSE_SERVER", hung.pulseServer());
    env.insert("XDG_RUNTIME_DIR", runtime.path()); // a single-instance lock of its own
    env.insert("ALSA_CONFIG_PATH", noAlsa.fileName());
    velorin.setProcessEnvironment(env);
    velorin.setProcessChannelMode(QProcess::ForwardedChannels);
    velorin.start(exe, {});
    QVERIFY(velorin.waitForStarted());

    // Until the second bell has had its time to fail.
    QTest::qWait(int(ProgramRun::realNow().msecsTo(realSecond)) + 5000);
    const bool stillRunning = velorin.state() == QProcess::Running;
    velorin.terminate();
    if (!velorin.waitForFinished(5000))
        velorin.kill();
    QVERIFY2(stillRunning, "velorin ended early");

    const QList<LogLine> log = readLog(folder.file("velorin.log"));
    QStringList lines;
    for (const LogLine &line : log)
        lines << line.when.toString("HH:mm:ss.zzz") + ' ' + line.what + ' ' + line.slot + ' ' +
                     line.outcome;
    qInfo("bell log:\n%s", qPrintable(lines.join('\n')));

    for (const auto &[slot, boundary] :
         {std::pair{QString("2dogrenci"), first}, std::pair{QString("2dogretmen"), second}}) {
        const auto start = std::find_if(log.begin(), log.end(), [&](const LogLine &line) {
            return line.slot == slot && line.what.endsWith("bell start");
        });
        QVERIFY2(start != log.end(), qPrintable(slot + " never started"));
        // A start is written when the player says how it went: here when it
        // gives up, within its 2 s deadline of the arming.
        const qint64 late = boundary.msecsTo(start->when);
        QVERIFY2(late >= 0 && late < 3000,
                 qPrintable(QString("%1 started %2 ms after its minute").arg(slot).arg(late)));
        // Not heard, and said so.
        const bool failed = std::any_of(log.begin(), log.end(), [&](const LogLine &line) {
            return line.slot == slot &&
                   (line.what.endsWith("bell sound failed") ||
                    (line.what.endsWith("bell start") && line.outcome != "ok"));
        });
        QVERIFY2(failed, qPrintable(slot + ": the silent bell was not recorded as failed"));
    }
}

QTEST_GUILESS_MAIN(TestHungSoundServer)
#include "TestHungSoundServer.moc"
