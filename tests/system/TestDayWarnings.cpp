// The warnings of the day: the clock's synchronisation, looked at every hour
// and logged once while it lasts, and the lines the main window shows,
// gathered from the sound check and the clock.

#include "FakeClock.h"

#include "audio/ISoundProbe.h"
#include "core/BellLog.h"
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

} // namespace

class TestDayWarnings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unsynchronisedClockIsSeenHourlyAndLoggedOnce();
    void linesGatherSoundsThenClock();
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
