// The whole program on simulated time with gunsaat.mdb in trouble: a file or
// folder that may not be written, another program's lock at start, at a
// track change or a volume moved just before a bell, and across midnight; a
// new file renamed over it while the program runs. The bells ring on time at
// their volumes from the right day's row.

#include "../engine/EngineFixture.h"
#include "FakeFileWatch.h"
#include "StoreTrouble.h"

#include "ceremony/BroadcastStop.h"
#include "engine/ClockTick.h"
#include "schedule/SchoolCalendar.h"
#include "sounds/BellSounds.h"
#include "store/StoreWatch.h"

#include <QTest>

#include <cstdio>
#include <tuple>

namespace {

const QDate Tuesday(2024, 9, 10);

QDateTime at(const QDate &date, const char *time)
{
    return QDateTime(date, QTime::fromString(time, "HH:mm:ss.zzz"), Qt::UTC);
}

QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestStoreTroubleInProgram : public QObject
{
    Q_OBJECT

public:
    enum Trouble
    {
        ReadOnlyFile,
        ReadOnlyFolder,
        WriterAtStart,    // another program in the middle of a change: reads go on
        CommitterAtStart, // another program committing: nothing is read until it is done
    };
    Q_ENUM(Trouble)

    enum Change
    {
        TrackChange,
        BellVolumeByHand,
        BreakVolumeMoved,
        MainVolumeMoved,
        PlaylistVolumeTyped,
    };
    Q_ENUM(Change)

private slots:
    void cleanup() { f.reset(); }

    void bellsRingAtTheirStoredVolumes_data();
    void bellsRingAtTheirStoredVolumes();
    void changeDuringALockNeverHoldsUpTheNextBell_data();
    void changeDuringALockNeverHoldsUpTheNextBell();
    void lockAcrossMidnightRingsNothingFromYesterday();
    void olderFileRingsItsWeekWhetherItGetsACalendarOrNot_data();
    void olderFileRingsItsWeekWhetherItGetsACalendarOrNot();
    void fileRenamedOverRingsItsOwnBells();

private:
    QString file() const { return f->folder.file("gunsaat.mdb"); }
    // Bell files opened since t0.
    QStringList opens(const QDateTime &t0) const
    {
        return EngineFixture::opensSince(f->bellPlayer, t0);
    }

    std::unique_ptr<EngineFixture> f;
};

void TestStoreTroubleInProgram::bellsRingAtTheirStoredVolumes_data()
{
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<int>("reportsAtStart");
    QTest::addColumn<int>("reportsAfterAChange");
    // Every start writes the bell volumes back as they were read. A file
    // that may not be written refuses that, and is told at once; in a folder
    // that may not be written, a row written unchanged needs no journal and
    // goes through, so it is told at the first real change. A lock is waited
    // out without a word; one that keeps the store from opening is told (the
    // store, and with it the timetable, cannot be read) and the store is
    // tried again a minute later.
    QTest::newRow("file may not be written") << ReadOnlyFile << 1 << 1;
    QTest::newRow("folder may not be written") << ReadOnlyFolder << 0 << 1;
    QTest::newRow("writer holds a lock at start") << WriterAtStart << 0 << 0;
    QTest::newRow("committer holds a lock at start") << CommitterAtStart << 2 << 2;
}

void TestStoreTroubleInProgram::bellsRingAtTheirStoredVolumes()
{
    QFETCH(Trouble, trouble);
    QFETCH(int, reportsAtStart);
    QFETCH(int, reportsAfterAChange);
    f = std::make_unique<EngineFixture>(at(Tuesday, "21:00:30.300"));
    QVERIFY(f->databaseReady);
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET ogrgirses = '81', ogretgirses = '72', "
                          "derscikisses = '63';"
                          "UPDATE gunler SET \"12dogrenci\" = '21:02', \"12dogretmen\" = '21:04', "
                          "\"12dcikis\" = '21:06' WHERE gunler = 'Salı';"));

    std::unique_ptr<ReadOnlyPath> readOnly;
    std::unique_ptr<HeldLock> lock;
    switch (trouble) {
    case ReadOnlyFile:
    case ReadOnlyFolder:
        readOnly =
            std::make_unique<ReadOnlyPath>(trouble == ReadOnlyFile ? file() : f->folder.path());
        if (!readOnly->isReadOnly())
            QSKIP("neither chmod nor chattr makes the file read-only here");
        break;
    case WriterAtStart:
        lock = std::make_unique<HeldLock>(file(), HeldLock::Reserved, 60000);
        break;
    case CommitterAtStart:
        lock = std::make_unique<HeldLock>(file(), HeldLock::Exclusive, 60000);
        break;
    }
    if (lock)
        QVERIFY2(lock->error().isEmpty(), qPrintable(lock->error()));
    f->start();
    f->clock.advanceTo(at(Tuesday, "21:01:00.000"));
    lock.reset(); // gone before the first bell

    using Bell = BellEngine::Bell;
    const QList<std::tuple<const char *, Bell, int, const char *>> bells{
        {"21:02:01.000", Bell::Student, 81, "zil-ogrenci.mp3"},
        {"21:04:01.000", Bell::Teacher, 72, "zil-ogretmen.mp3"},
        {"21:06:01.000", Bell::Exit, 63, "zil-cikis.mp3"}};
    for (const auto &[when, bell, volume, sound] : bells) {
        const QDateTime t0 = f->clock.now();
        f->clock.advanceTo(at(Tuesday, when));
        QCOMPARE(f->engine().bellVolume(bell), volume);
        QCOMPARE(f->mixer.left, levelOf(volume));
        QVERIFY2(opens(t0).join(' ').endsWith(sound), qPrintable(opens(t0).join(", ")));
    }
    QCOMPARE(f->messages.reports.size(), reportsAtStart);
    QCOMPARE(f->messages.errors, f->messages.reports); // nothing waited for OK

    // A volume moved by hand rings at once, whatever the file says to it.
    f->shell->bellSounds().typeVolume(Bell::Student, "50");
    QCOMPARE(f->engine().bellVolume(Bell::Student), 50);
    f->clock.advance(20 * Store::RetryMs);
    QCOMPARE(f->messages.reports.size(), reportsAfterAChange);
    if (readOnly)
        QVERIFY2(f->messages.reports.last().contains(file()),
                 qPrintable(f->messages.reports.last()));

    // Writable again: the change lands. A file that was read-only when the
    // program opened it stays so for the run: the value applies until then.
    readOnly.reset();
    f->clock.advance(Store::RetryMs);
    QCOMPARE(f->store().hasUnwrittenSettings(), trouble == ReadOnlyFile);
    QCOMPARE(f->storedSetting("ogrgirses"), QString(trouble == ReadOnlyFile ? "81" : "50"));
    QCOMPARE(f->storedSetting("derscikisses"), QString("63"));
}

void TestStoreTroubleInProgram::changeDuringALockNeverHoldsUpTheNextBell_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::newRow("next track of the break music") << TrackChange << "marsses"
                                                   << "1";
    QTest::newRow("bell volume moved by hand") << BellVolumeByHand << "ogrgirses"
                                               << "44";
    QTest::newRow("break volume typed") << PlaylistVolumeTyped << "tmuzikses"
                                        << "33";
    QTest::newRow("break volume slider moved") << BreakVolumeMoved << "tmuzikses"
                                               << "27";
    QTest::newRow("main volume slider moved") << MainVolumeMoved << "anases"
                                              << "58";
}

void TestStoreTroubleInProgram::changeDuringALockNeverHoldsUpTheNextBell()
{
    // The break music's first track ends two seconds before a student bell,
    // while another program holds a lock; the change written then must not
    // wait for it. The holder gives the lock up by itself after two seconds
    // of real time, so a call that waited for it would find it gone.
    QFETCH(Change, change);
    QFETCH(QString, column);
    QFETCH(QString, value);
    f = std::make_unique<EngineFixture>(at(Tuesday, "20:59:58.000"));
    QVERIFY(f->databaseReady);
    QVERIFY(f->folder.sql("UPDATE gunler SET \"12dogrenci\" = '21:03' WHERE gunler = 'Salı';"
                          "UPDATE calmasuresi SET marsses = '0';"));
    f->start();
    const QString before = f->storedSetting(column);
    f->music().playPlaylistNow();
    f->clock.advanceTo(at(Tuesday, "21:02:50.000"));

    HeldLock lock(file(), HeldLock::Reserved);
    QVERIFY2(lock.error().isEmpty(), qPrintable(lock.error()));
    const QDateTime t0 = f->clock.now();
    f->clock.advanceTo(at(Tuesday, "21:02:58.500"));
    QCOMPARE(EngineFixture::opens(f->musicPlayer),
             (QStringList{"teneffus-1.mp3", "teneffus-2.mp3"}));
    switch (change) {
    case TrackChange:
        break;
    case BellVolumeByHand:
        f->shell->bellSounds().typeVolume(Bell::Student, value);
        break;
    case PlaylistVolumeTyped:
        f->music().storePlaylistVolume(value);
        break;
    case BreakVolumeMoved:
        f->schedule().applyBreakMusicVolume(value.toInt());
        break;
    case MainVolumeMoved:
        f->shell->broadcastStop().setMainVolume(value.toInt());
        break;
    }
    QCOMPARE(f->store().setting(column), value); // in force at once
    f->clock.advanceTo(at(Tuesday, "21:03:01.000"));

    QCOMPARE(opens(t0), QStringList{"9800 zil-ogrenci.mp3"}); // armed for its boundary
    QVERIFY(lock.isHeld());
    QVERIFY(f->store().hasUnwrittenSettings());
    QCOMPARE(f->storedSetting(column), before);
    if (change == BellVolumeByHand)
        QCOMPARE(f->mixer.left, levelOf(44));

    lock.release();
    f->clock.advance(Store::RetryMs);
    QVERIFY(!f->store().hasUnwrittenSettings());
    QCOMPARE(f->storedSetting(column), value);
    QCOMPARE(f->messages.errors, QStringList());
}

void TestStoreTroubleInProgram::lockAcrossMidnightRingsNothingFromYesterday()
{
    // Tuesday's row has bells at 00:00 and 00:01, which belong to Tuesday
    // morning. Another program commits across Wednesday's midnight, so
    // Wednesday's row cannot be read: nothing rings, the log and one message
    // say why, and Wednesday's own bells ring once its row is read.
    f = std::make_unique<EngineFixture>(at(Tuesday, "23:59:50.300"));
    QVERIFY(f->databaseReady);
    QVERIFY(f->folder.sql(
        "UPDATE gunler SET toplanma = '00:00', \"1dcikis\" = '00:01' WHERE gunler = 'Salı';"
        "UPDATE gunler SET \"2dcikis\" = '00:03' WHERE gunler = 'Çarşamba';"));
    f->start();
    f->messages.keepReportsOpen = true;
    const QDateTime t0 = f->clock.now();
    f->clock.advanceTo(at(Tuesday, "23:59:59.500"));
    auto lock = std::make_unique<HeldLock>(file(), HeldLock::Exclusive, 60000);
    QVERIFY2(lock->error().isEmpty(), qPrintable(lock->error()));
    const QDate wednesday = Tuesday.addDays(1);
    f->clock.advanceTo(at(wednesday, "00:02:00.000"));
    QCOMPARE(opens(t0), QStringList());
    QCOMPARE(f->shell->clockTick().clockDayText(), QString("Salı")); // not read yet
    QCOMPARE(f->messages.reports.size(), 1);
    QVERIFY2(f->messages.reports.first().contains("Çarşamba"),
             qPrintable(f->messages.reports.first()));
    QStringList log = logLines(f->folder.file("velorin.log"));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().section('\t', 1, 3), QString("timetable read\tÇarşamba\t%1").arg(file()));
    QVERIFY2(log.first().section('\t', 4).contains("locked"), qPrintable(log.first()));

    lock.reset();
    f->clock.advanceTo(at(wednesday, "00:03:30.000"));
    QCOMPARE(opens(t0), QStringList{"189500 zil-cikis.mp3"});
    log = logLines(f->folder.file("velorin.log"));
    QCOMPARE(log.at(1).section('\t', 1), QString("timetable read\tÇarşamba\t%1\tok").arg(file()));
    QCOMPARE(f->messages.reports.size(), 1);
}

void TestStoreTroubleInProgram::olderFileRingsItsWeekWhetherItGetsACalendarOrNot_data()
{
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<bool>("calendar");
    // A file from before the school calendar that may not be written opens
    // without one. A lock at start is waited out: the store is opened again
    // a minute later and the file gets its calendar then.
    QTest::newRow("file may not be written") << ReadOnlyFile << false;
    QTest::newRow("folder may not be written") << ReadOnlyFolder << false;
    QTest::newRow("writer holds a lock at start") << WriterAtStart << true;
}

void TestStoreTroubleInProgram::olderFileRingsItsWeekWhetherItGetsACalendarOrNot()
{
    QFETCH(Trouble, trouble);
    QFETCH(bool, calendar);
    f = std::make_unique<EngineFixture>(at(Tuesday, "21:00:30.300"));
    QVERIFY(f->databaseReady);
    QVERIFY(f->folder.sql("DROP TABLE tatiller; DROP TABLE ozelgunler;"
                          "UPDATE gunler SET \"12dogrenci\" = '21:02' WHERE gunler = 'Salı';"));
    std::unique_ptr<ReadOnlyPath> readOnly;
    std::unique_ptr<HeldLock> lock;
    if (trouble == WriterAtStart) {
        lock = std::make_unique<HeldLock>(file(), HeldLock::Reserved, 60000);
        QVERIFY2(lock->error().isEmpty(), qPrintable(lock->error()));
    } else {
        readOnly =
            std::make_unique<ReadOnlyPath>(trouble == ReadOnlyFile ? file() : f->folder.path());
        if (!readOnly->isReadOnly())
            QSKIP("neither chmod nor chattr makes the file read-only here");
    }
    f->start();
    f->clock.advanceTo(at(Tuesday, "21:01:00.000"));
    lock.reset();

    const QDateTime t0 = f->clock.now();
    f->clock.advanceTo(at(Tuesday, "21:02:01.000"));
    QCOMPARE(opens(t0), QStringList{"59800 zil-ogrenci.mp3"}); // armed just before 21:02
    QCOMPARE(f->store().hasCalendarTables(), calendar);
    QCOMPARE(f->shell->schoolCalendar().holidays(), QList<Holiday>());
    QCOMPARE(f->shell->schoolCalendar().dayOn(Tuesday).kind, DayKind::Ordinary);
    for (const QString &report : f->messages.reports)
        QVERIFY2(!report.contains("tatiller") && !report.contains("ozelgunler"),
                 qPrintable(report));
}

void TestStoreTroubleInProgram::fileRenamedOverRingsItsOwnBells()
{
    // The school's IT person puts a new file in place with mv while the
    // program runs hidden. Its timetable and bell settings are the ones that
    // ring from then on, the program writes into it, and says so.
    f = std::make_unique<EngineFixture>(at(Tuesday, "21:00:30.300"));
    QVERIFY(f->databaseReady);
    FakeFileWatch watch;
    f->storeFileWatch = &watch;
    f->start();
    QCOMPARE(watch.watched, QStringList{file()});

    TempFolder next;
    QVERIFY(next.installDatabase());
    QVERIFY(next.sql(QString("UPDATE gunler SET \"12dogrenci\" = '21:03' WHERE gunler = 'Salı';"
                             "UPDATE calmasuresi SET ogrgirses = '81', ogrzili = '%1';")
                         .arg(f->sound("zil-cikis.mp3"))));
    QCOMPARE(std::rename(QFile::encodeName(next.file("gunsaat.mdb")).constData(),
                         QFile::encodeName(file()).constData()),
             0);
    emit watch.changed();
    QTRY_COMPARE(f->engine().bellVolume(Bell::Student), 81);

    const QDateTime t0 = f->clock.now();
    f->clock.advanceTo(at(Tuesday, "21:03:01.000"));
    QCOMPARE(opens(t0).size(), 1);
    QVERIFY2(opens(t0).first().endsWith(" zil-cikis.mp3"), qPrintable(opens(t0).join(", ")));
    QCOMPARE(f->mixer.left, levelOf(81));

    f->shell->bellSounds().typeVolume(Bell::Teacher, "55");
    QCOMPARE(f->storedSetting("ogretgirses"), QString("55"));
    QCOMPARE(f->storedSetting("ogrgirses"), QString("81"));
    QCOMPARE(f->shell->storeWatch().line(),
             QString("Veritabanı dosyası değişti ve yeniden okundu (21:00)."));
    const QStringList log = logLines(f->folder.file("velorin.log"));
    QCOMPARE(log.filter("\tdatabase changed\t").size(), 1);
    QCOMPARE(f->messages.reports, QStringList());
}

QTEST_MAIN(TestStoreTroubleInProgram)
#include "TestStoreTroubleInProgram.moc"
