// The real velorin on a real display, with its wall clock set a few seconds
// before a bell minute, and the sound server's output recorded: the bell is
// heard as the minute turns, for its duration, and its announcement follows.

#include "ProgramRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cmath>

namespace {

constexpr int Rate = 48000;
constexpr int Channels = 2;

// Runs of sound in a recording: 10 ms windows above -40 dBFS start a sound,
// which ends after 30 ms below -60 dBFS. Times in ms from the first sample.
struct Sound
{
    double start;
    double end;
};

QList<Sound> findSounds(const QByteArray &pcm)
{
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype frames = pcm.size() / (2 * Channels);
    const int window = Rate / 100;
    QList<Sound> sounds;
    bool inSound = false;
    int quiet = 0;
    for (qsizetype w = 0; w + window <= frames; w += window) {
        double sum = 0;
        for (qsizetype i = w * Channels; i < (w + window) * Channels; ++i)
            sum += double(samples[i]) * samples[i];
        const double rms = std::sqrt(sum / (window * Channels)) / 32768.0;
        const double db = rms > 0 ? 20 * std::log10(rms) : -200;
        const double t = w * 1000.0 / Rate;
        if (!inSound && db > -40) {
            inSound = true;
            quiet = 0;
            sounds.append({t, t});
        } else if (inSound) {
            if (db < -60) {
                if (++quiet == 3) {
                    inSound = false;
                    sounds.last().end = t - 20;
                }
            } else {
                quiet = 0;
            }
        }
    }
    if (inSound)
        sounds.last().end = frames * 1000.0 / Rate;
    return sounds;
}

} // namespace

class TestBellEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bellRingsAsTheMinuteTurns();

private:
    bool m_ci = qEnvironmentVariable("CI") == "true";
};

void TestBellEndToEnd::initTestCase()
{
    const auto need = [this](bool ok, const char *what) {
        if (ok)
            return true;
        if (m_ci)
            qFatal("%s", what); // never skipped in CI
        return false;
    };
    if (!need(!qEnvironmentVariableIsEmpty("DISPLAY"), "no display (run under xvfb-run)"))
        QSKIP("no display");
    if (!need(QProcess::execute("pactl", {"info"}) == 0, "no sound server"))
        QSKIP("no sound server");
    if (!need(QFile::exists(ProgramRun::FakeTimeLib), "libfaketime is not installed"))
        QSKIP("no libfaketime");
}

void TestBellEndToEnd::bellRingsAsTheMinuteTurns()
{
    // The program's folder: the executable, its database and sound folder.
    TempFolder folder;
    QVERIFY(ProgramRun::install(folder));
    const QString exe = folder.file("velorin");
    // A bell longer than its duration, so that the cut is heard.
    const QString bell = folder.file("muzikler/test-bell.wav");
    QVERIFY(ProgramRun::makeTone(bell, 8, 660));

    // The program's clock runs a whole number of seconds ahead of ours, so its
    // minute turns on one of our whole seconds: 6 s from now, or a bit more.
    const QDateTime realNow = QDateTime::currentDateTime();
    QDateTime fakeBoundary = realNow.addSecs(66);
    fakeBoundary.setTime(QTime(fakeBoundary.time().hour(), fakeBoundary.time().minute()));
    const qint64 offsetSec = ProgramRun::offsetFor(realNow, fakeBoundary, 6000);
    const QDateTime realBoundary = fakeBoundary.addSecs(-offsetSec);
    QVERIFY(realNow.msecsTo(realBoundary) >= 5000);

    const int duration = 3;
    QString setup = ProgramRun::timetable(fakeBoundary.date(), {{"2dogrenci", fakeBoundary}});
    setup += QString("UPDATE calmasuresi SET ogrzili='%1', ogrgiris='%2', ogrgirses='100', "
                     "systray='False';")
                 .arg(bell)
                 .arg(duration);
    QVERIFY(folder.sql(setup));

    QProcess recorder;
    recorder.start("parec", {"--device=@DEFAULT_MONITOR@", "--latency-msec=10", "--raw",
                             "--format=s16le", "--rate=48000", "--channels=2"});
    QVERIFY(recorder.waitForStarted());

    QProcess velorin;
    velorin.setProcessEnvironment(ProgramRun::environment(offsetSec));
    velorin.setProcessChannelMode(QProcess::ForwardedChannels);
    velorin.start(exe, {});
    QVERIFY(velorin.waitForStarted());

    // Record until the bell and most of its announcement are over.
    QByteArray pcm;
    const QDateTime until = realBoundary.addMSecs(duration * 1000 + 6000);
    while (QDateTime::currentDateTime() < until) {
        recorder.waitForReadyRead(50);
        pcm += recorder.readAllStandardOutput();
    }
    pcm += recorder.readAllStandardOutput();
    const QDateTime stopped = QDateTime::currentDateTime();
    recorder.kill();
    recorder.waitForFinished();
    const bool stillRunning = velorin.state() == QProcess::Running;
    velorin.kill();
    velorin.waitForFinished();
    QVERIFY2(stillRunning, "velorin ended early");

    // The first recorded sample was taken this long before we stopped.
    const double recordedMs = pcm.size() / (2.0 * Channels) * 1000.0 / Rate;
    const QDateTime firstSample = stopped.addMSecs(-qint64(recordedMs));
    const double boundaryMs = firstSample.msecsTo(realBoundary);
    const QList<Sound> sounds = findSounds(pcm);
    QStringList heard;
    for (const Sound &s : sounds)
        heard << QString("%1..%2 ms")
                     .arg(s.start - boundaryMs, 0, 'f', 0)
                     .arg(s.end - boundaryMs, 0, 'f', 0);
    qInfo("sounds, relative to the minute boundary: %s", qPrintable(heard.join(", ")));

    QVERIFY2(!sounds.isEmpty(), "nothing was heard");
    const Sound first = sounds.first();
    const double onset = first.start - boundaryMs;
    // Heard in its own minute, never before it. How close to the boundary is
    // for the latency benchmark to measure: on a busy machine a test can't say.
    QVERIFY2(onset >= -20 && onset <= 1000, qPrintable(QString("bell onset %1 ms").arg(onset)));
    const double length = first.end - first.start;
    QVERIFY2(std::abs(length - duration * 1000) <= 500,
             qPrintable(QString("bell lasted %1 ms").arg(length)));
    // The announcement follows the bell's end.
    QVERIFY2(sounds.size() >= 2, "no announcement after the bell");
    QVERIFY2(sounds.at(1).start - first.end < 1500,
             qPrintable(
                 QString("announcement %1 ms after the bell").arg(sounds.at(1).start - first.end)));
}

QTEST_GUILESS_MAIN(TestBellEndToEnd)
#include "TestBellEndToEnd.moc"
