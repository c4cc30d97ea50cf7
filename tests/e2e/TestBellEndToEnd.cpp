// The real velorin on a real display, with its wall clock set a few seconds
// before a bell minute, and the sound server's output recorded: the bell is
// heard as the minute turns, for its duration, and its announcement follows;
// break music keeps its loudness until the bell that ends the break.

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

// The level in dBFS of a stretch of a recording, in ms from the first sample.
double levelOf(const QByteArray &pcm, double fromMs, double toMs)
{
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype frames = pcm.size() / (2 * Channels);
    const qsizetype first = qBound<qsizetype>(0, qsizetype(fromMs * Rate / 1000), frames);
    const qsizetype last = qBound<qsizetype>(first, qsizetype(toMs * Rate / 1000), frames);
    double sum = 0;
    for (qsizetype i = first * Channels; i < last * Channels; ++i)
        sum += double(samples[i]) * samples[i];
    const qsizetype n = (last - first) * Channels;
    const double rms = n > 0 ? std::sqrt(sum / n) / 32768.0 : 0;
    return rms > 0 ? 20 * std::log10(rms) : -200;
}

// The program run from its folder while the sound server's output is
// recorded until a given time of ours.
struct Recording
{
    QByteArray pcm;
    QDateTime firstSample;
    bool stillRunning = false;
};

Recording recordRun(const QString &exe, qint64 offsetSec, const QDateTime &until)
{
    Recording out;
    QProcess recorder;
    recorder.start("parec", {"--device=@DEFAULT_MONITOR@", "--latency-msec=10", "--raw",
                             "--format=s16le", "--rate=48000", "--channels=2"});
    if (!recorder.waitForStarted())
        return out;

    QProcess velorin;
    velorin.setProcessEnvironment(ProgramRun::environment(offsetSec));
    velorin.setProcessChannelMode(QProcess::ForwardedChannels);
    velorin.start(exe, {});
    if (!velorin.waitForStarted())
        return out;

    while (ProgramRun::realNow() < until) {
        recorder.waitForReadyRead(50);
        out.pcm += recorder.readAllStandardOutput();
    }
    out.pcm += recorder.readAllStandardOutput();
    const QDateTime stopped = ProgramRun::realNow();
    recorder.kill();
    recorder.waitForFinished();
    out.stillRunning = velorin.state() == QProcess::Running;
    velorin.kill();
    velorin.waitForFinished();

    // The first recorded sample was taken this long before we stopped.
    const double recordedMs = out.pcm.size() / (2.0 * Channels) * 1000.0 / Rate;
    out.firstSample = stopped.addMSecs(-qint64(recordedMs));
    return out;
}

} // namespace

class TestBellEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bellRingsAsTheMinuteTurns();
    void musicKeepsItsLoudnessUntilTheBell();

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

    // The program's clock is set a whole number of seconds off ours, so its
    // minute turns on one of our whole seconds: 6 s from now, or a bit more.
    const QDateTime realNow = ProgramRun::realNow();
    const QDateTime fakeBoundary = ProgramRun::fakeMinute();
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

    // Record until the bell and most of its announcement are over.
    const Recording run = recordRun(exe, offsetSec, realBoundary.addMSecs(duration * 1000 + 6000));
    QVERIFY2(run.stillRunning, "velorin ended early");
    const double boundaryMs = run.firstSample.msecsTo(realBoundary);
    const QList<Sound> sounds = findSounds(run.pcm);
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

// An exit bell ends a minute's first second and its break music plays at
// 30 % until the student bell of the next minute, at 90 %: the music's level
// in the 400 ms before that bell is its level of a second earlier (the bell
// is armed 200 ms ahead; its volume must wait for the boundary).
void TestBellEndToEnd::musicKeepsItsLoudnessUntilTheBell()
{
    TempFolder folder;
    QVERIFY(ProgramRun::install(folder));
    const QString exe = folder.file("velorin");
    const QString bell = folder.file("muzikler/test-bell.wav");
    QVERIFY(ProgramRun::makeTone(bell, 4, 660));
    const QString music = folder.file("muzikler/test-music.wav");
    QVERIFY(ProgramRun::makeTone(music, 90, 440));
    QFile playlist(folder.file("muzikler/teneffus.txt"));
    QVERIFY(playlist.open(QIODevice::WriteOnly));
    playlist.write(music.toUtf8() + "\r\n");
    playlist.close();

    const QDateTime realNow = ProgramRun::realNow();
    const QDateTime exitMinute = ProgramRun::fakeMinute();
    const QDateTime bellMinute = exitMinute.addSecs(60);
    const qint64 offsetSec = ProgramRun::offsetFor(realNow, exitMinute, 6000);
    const QDateTime realBell = bellMinute.addSecs(-offsetSec);

    QString setup = ProgramRun::timetable(exitMinute.date(),
                                          {{"1dcikis", exitMinute}, {"2dogrenci", bellMinute}});
    setup += QString("UPDATE calmasuresi SET ogrzili='%1', derscikzili='%1', ogrgiris='2', "
                     "derscikis='1', ogrgirses='90', derscikisses='90', tmuzikses='30', "
                     "muzikcalsin='True', ten1='True', systray='False';")
                 .arg(bell);
    QVERIFY(folder.sql(setup));

    const Recording run = recordRun(exe, offsetSec, realBell.addMSecs(1500));
    QVERIFY2(run.stillRunning, "velorin ended early");
    const double bellMs = run.firstSample.msecsTo(realBell);
    // Up to 20 ms before the boundary: a bell heard that early is not music.
    const double justBefore = levelOf(run.pcm, bellMs - 400, bellMs - 20);
    const double earlier = levelOf(run.pcm, bellMs - 1400, bellMs - 1000);
    const double bellLevel = levelOf(run.pcm, bellMs + 300, bellMs + 1300);
    qInfo("music %.1f dBFS a second before the bell, %.1f dBFS just before it; bell %.1f dBFS",
          earlier, justBefore, bellLevel);
    QVERIFY2(earlier > -60, "no break music before the bell");
    QVERIFY2(std::abs(justBefore - earlier) <= 1,
             qPrintable(QString("the music changed by %1 dB just before the bell")
                            .arg(justBefore - earlier, 0, 'f', 1)));
    // The bell itself comes at its own, louder volume.
    QVERIFY2(bellLevel > earlier + 10, "the bell was not louder than the music");
}

QTEST_GUILESS_MAIN(TestBellEndToEnd)
#include "TestBellEndToEnd.moc"
