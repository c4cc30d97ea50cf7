// The warnings of the day: the clock's synchronisation, looked at every hour
// and logged once while it lasts, and the lines the main window shows,
// gathered from the sound check and the clock; in the program, following
// what its players find and the sound files that change on disk.

#include "FakeClock.h"
#include "FakeFileDialogs.h"
#include "FakeFileWatch.h"
#include "FakeMediaPlayer.h"
#include "FakeMessages.h"
#include "FakeMixer.h"
#include "TempFolder.h"

#include "audio/ISoundProbe.h"
#include "core/BellLog.h"
#include "core/Platform.h"
#include "program/Shell.h"
#include "system/ClockSync.h"
#include "system/DayWarnings.h"
#include "system/SoundCheck.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

class FakeClockStatus : public IClockStatus
{
public:
    bool isSynchronised() const override { return synchronised; }
    bool synchronised = true;
};

// Files named "missing…" are missing; the output is there when told so.
class NamedProbe : public ISoundProbe
{
public:
    FileVerdict checkFile(const QString &path) override
    {
        if (path.contains("missing"))
            return {FileVerdict::Kind::Missing, "Dosya bulunamadı."};
        return {};
    }
    bool outputPresent() override { return output; }
    std::atomic<bool> output{true};
};

// Files that are there are readable; the output is there when told so.
class ExistingFilesProbe : public ISoundProbe
{
public:
    FileVerdict checkFile(const QString &path) override
    {
        if (!QFile::exists(path))
            return {FileVerdict::Kind::Missing, "Dosya bulunamadı."};
        return {};
    }
    bool outputPresent() override { return output; }
    std::atomic<bool> output{true};
};

} // namespace

class TestDayWarnings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unsynchronisedClockIsSeenHourlyAndLoggedOnce();
    void linesGatherSoundsThenClock();
    void programsWarningsFollowThePlayersAndTheFiles();
    void programStartedWithoutItsDatabaseStillWarns();
    void ownFilesComeFirst();

private:
    QStringList logged(const QString &what) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<BellLog> m_log;
    FakeClockStatus m_status;
};

void TestDayWarnings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 14), QTime(7, 0)));
    m_log = std::make_unique<BellLog>(*m_clock, m_dir->path());
    m_status.synchronised = true;
}

void TestDayWarnings::cleanup()
{
    m_log.reset();
    m_clock.reset();
    m_dir.reset();
}

QStringList TestDayWarnings::logged(const QString &what) const
{
    QFile file(m_log->path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts).filter(what);
}

void TestDayWarnings::unsynchronisedClockIsSeenHourlyAndLoggedOnce()
{
    ClockSync sync(m_status, *m_clock);
    sync.setLog(m_log.get());
    QSignalSpy changed(&sync, &ClockSync::changed);
    m_status.synchronised = false;
    sync.start();
    QCOMPARE(sync.line(), QString("Saat eşitlenmemiş"));
    QCOMPARE(changed.size(), 1);

    m_clock->advance(3 * ClockSync::CheckIntervalMs); // still not: nothing new
    QCOMPARE(changed.size(), 1);
    QCOMPARE(logged("clock check").size(), 1);

    m_status.synchronised = true; // the time service set it
    m_clock->advance(ClockSync::CheckIntervalMs - 1);
    QCOMPARE(sync.line(), QString("Saat eşitlenmemiş")); // until the next hour's look
    m_clock->advance(1);
    QCOMPARE(sync.line(), QString());
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().first().toBool(), true);

    m_status.synchronised = false; // lost again: logged again
    m_clock->advance(ClockSync::CheckIntervalMs);
    QCOMPARE(sync.line(), QString("Saat eşitlenmemiş"));
    QCOMPARE(logged("clock check").size(), 2);
    QVERIFY(logged("clock check").first().contains("Saat eşitlenmemiş"));
}

void TestDayWarnings::linesGatherSoundsThenClock()
{
    const auto probe = std::make_shared<NamedProbe>();
    QList<DaySound> sounds{{DaySound::Use::Bell, "/okul/missing-zil.mp3", "Çıkış Zili"}};
    SoundCheck soundCheck(
        probe, [&] { return sounds; }, *m_clock, *m_clock);
    ClockSync sync(m_status, *m_clock);
    DayWarnings warnings(soundCheck, sync);
    QSignalSpy changed(&warnings, &DayWarnings::changed);
    QCOMPARE(warnings.lines(), QStringList{});

    m_status.synchronised = false;
    sync.start();
    probe->output = false;
    soundCheck.start();
    QTRY_COMPARE(warnings.lines(),
                 (QStringList{"Zil dosyası bulunamadı: missing-zil.mp3 (Çıkış Zili)",
                              "Ses çıkışı bulunamadı", "Saat eşitlenmemiş"}));
    QCOMPARE(changed.last().first().toStringList(), warnings.lines());

    // Mended one by one; a check that finds the same leaves the lines alone.
    const qsizetype before = changed.size();
    soundCheck.recheck();
    QTRY_VERIFY(!soundCheck.isChecking());
    QCOMPARE(changed.size(), before);

    sounds = {{DaySound::Use::Bell, "/okul/zil.mp3", "Çıkış Zili"}};
    probe->output = true;
    soundCheck.recheck();
    QTRY_COMPARE(warnings.lines(), QStringList{"Saat eşitlenmemiş"});
    m_status.synchronised = true;
    m_clock->advance(ClockSync::CheckIntervalMs);
    QCOMPARE(warnings.lines(), QStringList{});
    QCOMPARE(changed.last().first().toStringList(), QStringList{});
}

void TestDayWarnings::programsWarningsFollowThePlayersAndTheFiles()
{
    TempFolder folder;
    QVERIFY(folder.installDatabase());
    FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7))); // a Tuesday of lessons
    FakeMessages messages;
    FakeFileDialogs fileDialogs;
    FakeMediaPlayer bellPlayer(clock);
    FakeMediaPlayer musicPlayer(clock);
    FakeMixer mixer;
    FakeFileWatch watch;
    const auto probe = std::make_shared<ExistingFilesProbe>();
    Platform platform{folder.path(), clock, clock,   messages,  fileDialogs, bellPlayer,
                      musicPlayer,   mixer, nullptr, QString(), probe,       &m_status};
    platform.soundFileWatch = &watch;
    Shell shell(platform);
    shell.prepareStartup();
    shell.runStartupLoad();
    DayWarnings &warnings = *shell.dayWarnings();

    // The day's files are watched; put there, they are found without a save.
    QTRY_VERIFY(!watch.watched.isEmpty());
    const QString bell = watch.watched.first();
    QVERIFY2(bell.startsWith(folder.path()), qPrintable(bell));
    QTRY_VERIFY(!warnings.lines().isEmpty());
    for (const QString &path : watch.watched) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    }
    watch.change();
    clock.advance(SoundCheck::SettleMs);
    QTRY_COMPARE(warnings.lines(), QStringList{});

    // A bell file deleted while the program runs, then put back.
    QVERIFY(QFile::remove(bell));
    watch.change();
    clock.advance(SoundCheck::SettleMs);
    QTRY_COMPARE(warnings.lines().size(), 1);
    QVERIFY2(warnings.lines().first().startsWith("Zil dosyası bulunamadı: "),
             qPrintable(warnings.lines().first()));
    QVERIFY(QFile(bell).open(QIODevice::WriteOnly));
    watch.change();
    clock.advance(SoundCheck::SettleMs);
    QTRY_COMPARE(warnings.lines(), QStringList{});

    // The bells' player loses the output: said at once; a sound heard again
    // takes it back.
    probe->output = false;
    bellPlayer.loseOutput("Ses çıkışı bulunamadı");
    QCOMPARE(warnings.lines(), QStringList{"Ses çıkışı bulunamadı"});
    probe->output = true;
    bellPlayer.reachOutput();
    QCOMPARE(warnings.lines(), QStringList{});

    // The music's player loses it, and it comes back while nothing plays.
    probe->output = false;
    musicPlayer.loseOutput("Ses çıkışı bulunamadı");
    QCOMPARE(warnings.lines(), QStringList{"Ses çıkışı bulunamadı"});
    probe->output = true;
    clock.advance(SoundCheck::OutputRetryMs);
    QTRY_COMPARE(warnings.lines(), QStringList{});

    // A file the player could not open is checked again.
    QVERIFY(QFile::remove(bell));
    bellPlayer.setFileName(bell);
    bellPlayer.failLate("Dosya bulunamadı.");
    clock.advance(SoundCheck::SettleMs);
    QTRY_COMPARE(warnings.lines().size(), 1);
    QVERIFY2(warnings.lines().first().startsWith("Zil dosyası bulunamadı: "),
             qPrintable(warnings.lines().first()));
}

void TestDayWarnings::programStartedWithoutItsDatabaseStillWarns()
{
    // gunsaat.mdb is not there at start: the day's sounds cannot be known,
    // yet the output and the clock are looked at, and the sounds are checked
    // once the file is found.
    TempFolder folder;
    QVERIFY(folder.installDatabase());
    const QString database = folder.file("gunsaat.mdb");
    QVERIFY(QFile::rename(database, database + ".away"));
    FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    FakeMessages messages;
    FakeFileDialogs fileDialogs;
    FakeMediaPlayer bellPlayer(clock);
    FakeMediaPlayer musicPlayer(clock);
    FakeMixer mixer;
    const auto probe = std::make_shared<ExistingFilesProbe>();
    probe->output = false;
    m_status.synchronised = false;
    Platform platform{folder.path(), clock, clock,   messages,  fileDialogs, bellPlayer,
                      musicPlayer,   mixer, nullptr, QString(), probe,       &m_status};
    Shell shell(platform);
    shell.prepareStartup();
    shell.runStartupLoad();
    DayWarnings &warnings = *shell.dayWarnings();
    QTRY_COMPARE(warnings.lines(), (QStringList{"Ses çıkışı bulunamadı", "Saat eşitlenmemiş"}));

    QVERIFY(QFile::rename(database + ".away", database));
    clock.advance(60000); // the store is tried again each minute
    QTRY_VERIFY(warnings.lines().size() > 2);
    QVERIFY2(warnings.lines().first().startsWith("Zil dosyası bulunamadı: "),
             qPrintable(warnings.lines().join(" | ")));
    QCOMPARE(warnings.lines().mid(warnings.lines().size() - 2),
             (QStringList{"Ses çıkışı bulunamadı", "Saat eşitlenmemiş"}));
}

void TestDayWarnings::ownFilesComeFirst()
{
    // The database and the log in trouble stand before the sounds and the
    // clock, one line each, until their owner takes them away.
    const auto probe = std::make_shared<NamedProbe>();
    SoundCheck soundCheck(
        probe, [] { return QList<DaySound>{}; }, *m_clock, *m_clock);
    ClockSync sync(m_status, *m_clock);
    DayWarnings warnings(soundCheck, sync);
    QSignalSpy changed(&warnings, &DayWarnings::changed);
    m_status.synchronised = false;
    sync.start();
    QTRY_COMPARE(warnings.lines(), QStringList{"Saat eşitlenmemiş"});

    warnings.setFileWarning("gunsaat.mdb", "Veritabanı dosyası bozuk");
    warnings.setFileWarning("velorin.log", "Zil kaydı yazılmıyor");
    warnings.setFileWarning("gunsaat.mdb", "Veritabanı dosyası değişti");
    QCOMPARE(warnings.lines(), (QStringList{"Veritabanı dosyası değişti", "Zil kaydı yazılmıyor",
                                            "Saat eşitlenmemiş"}));
    QCOMPARE(changed.last().first().toStringList(), warnings.lines());
    warnings.setFileWarning("gunsaat.mdb", QString());
    QCOMPARE(warnings.lines(), (QStringList{"Zil kaydı yazılmıyor", "Saat eşitlenmemiş"}));
}

QTEST_GUILESS_MAIN(TestDayWarnings)
#include "TestDayWarnings.moc"
