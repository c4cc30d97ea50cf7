// The checks of the day's sounds: which files a day will use (today's as the
// break decision sees its switches), real files decoded on the worker thread,
// a check superseded by a newer one, a problem logged once and gone once
// mended, and the checks of the morning and of a new day on the simulated clock.
// Between checks, the problems follow what the players find and the files
// that change on disk; a lost output is looked at every minute until it is back.

#include "../audio/SoundFiles.h"
#include "FakeClock.h"
#include "FakeFileDialogs.h"
#include "FakeFileWatch.h"
#include "FakeMediaPlayer.h"
#include "FakeMixer.h"
#include "TempFolder.h"
#include "TestDays.h"

#include "audio/GstSoundProbe.h"
#include "audio/MasterVolume.h"
#include "core/BellLog.h"
#include "music/BreakMusic.h"
#include "music/BreakSchedule.h"
#include "schedule/TimetableDay.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "system/SoundCheck.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// The shipped settings' files: names in the program's folder.
Settings shippedSettings()
{
    Settings settings;
    // The three bell files are kept as names relative to the program's folder; soundsOfDay is
    // given that folder separately, and the expected rows read relative again only because
    // describe strips the folder prefix from each path.
    settings.bell(Bell::Student).file = "muzikler/zil-ogrenci.mp3";
    settings.bell(Bell::Teacher).file = "muzikler/zil-ogretmen.mp3";
    settings.bell(Bell::Exit).file = "muzikler/zil-cikis.mp3";
    return settings;
}

// "bell zil-cikis.mp3 (Çıkış Zili)": a sound as the table below writes it.
QString describe(const DaySound &sound, const QString &folder)
{
    // The array is indexed by int(sound.use), so its order has to follow the values of
    // DaySound::Use: bell, announcement, then the break music use.
    static const char *const uses[] = {"bell", "announcement", "music"};
    QString path = sound.path;
    // Strips only when the folder plus a slash is a prefix: "/opt/velorin/muzikler/marş.mp3"
    // becomes "muzikler/marş.mp3", while "/okul/müzik/yağmur.ogg" is printed whole.
    if (path.startsWith(folder + '/'))
        path = path.mid(folder.size() + 1);
    QString text = QStringLiteral("%1 %2").arg(uses[int(sound.use)], path);
    // Music entries carry an empty role, so they print with no parenthesis, as in "music
    // muzikler/marş.mp3".
    if (!sound.role.isEmpty())
        text += QStringLiteral(" (%1)").arg(sound.role);
    return text;
}

// A probe that answers by the file's name: "missing…" is missing,
// "broken…" unreadable, anything else readable. A file named "gate…" holds
// the probe until the test opens the gate. Records what it was asked, on
// which thread, and how many calls ran at once.
class ScriptedProbe : public ISoundProbe
{
public:
    // Called on whatever thread SoundCheck runs its probe on; m_inside counts the callers inside
    // at once, so mostAtOnce can show whether two checks ever overlapped.
    FileVerdict checkFile(const QString &path) override
    {
        const int inside = ++m_inside;
        // Keeps the peak of concurrent calls; a final value of 1 means each call ended before the
        // next one began.
        m_mostAtOnce = std::max(m_mostAtOnce.load(), inside);
        {
            // Names and threads are appended under the mutex because the test thread reads them
            // through asked() and threads() while the worker may still be writing.
            std::unique_lock lock(m_mutex);
            m_asked << QFileInfo(path).fileName();
            m_threads << QThread::currentThread();
            // A "gate" file blocks here until openGate sets m_open; m_waiting lets the test see
            // that the worker has reached the gate before it changes m_sounds and asks again.
            if (QFileInfo(path).fileName().startsWith("gate")) {
                m_waiting = true;
                // The wait releases the mutex while blocked, so isWaitingAtGate and openGate can
                // take it; the predicate also covers an openGate that ran first, since m_open is
                // never reset.
                m_gate.wait(lock, [this] { return m_open; });
                m_waiting = false;
            }
        }
        // The count drops before the verdict is built, so m_inside spans only the recorded and
        // gated part of the call.
        --m_inside;
        const QString name = QFileInfo(path).fileName();
        // Verdicts go by prefix of the bare file name: "missing-c.mp3" is Missing and
        // "broken-c.mp3" Unreadable; any other name gets a default FileVerdict, which the tests
        // treat as a readable file with no problem line.
        if (name.startsWith("missing"))
            return {FileVerdict::Kind::Missing, "Dosya bulunamadı."};
        if (name.startsWith("broken"))
            return {FileVerdict::Kind::Unreadable, "Çözülemedi."};
        return {};
    }
    // Reads the atomic flag the tests flip on their own thread while a check may be reading it on
    // the worker.
    bool outputPresent() override { return output; }

    // Read under the same mutex the worker holds while setting m_waiting, so the test sees a
    // consistent value.
    bool isWaitingAtGate()
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    // Once opened the gate stays open, so any later "gate" file in the same test passes straight
    // through.
    void openGate()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_gate.notify_all();
    }
    QStringList asked()
    {
        const std::lock_guard lock(m_mutex);
        return m_asked;
    }
    QList<QThread *> threads()
    {
        const std::lock_guard lock(m_mutex);
        return m_threads;
    }
    // Read by the test after the checks are done; 1 proves the probe calls never ran side by side.
    int mostAtOnce() const { return m_mostAtOnce; }

    // Public so a test can set it directly; true by default, so output is reported present unless
    // a test turns it off.
    std::atomic<bool> output{true};

private:
    std::mutex m_mutex;
    std::condition_variable m_gate;
    bool m_open = false;
    bool m_waiting = false;
    QStringList m_asked;
    QList<QThread *> m_threads;
    std::atomic<int> m_inside{0};
    std::atomic<int> m_mostAtOnce{0};
};

// The real decoder; the output taken as present, which another suite checks
// on a real sound server.
class DecodingProbe : public GstSoundProbe
{
public:
    // Only the output is overridden; file verdicts come from GstSoundProbe decoding the real files
    // on disk.
    bool outputPresent() override { return true; }
};

// Keeps just the text of each problem, in the order given, so comparisons check both wording and
// order.
QStringList linesOf(const QList<SoundProblem> &problems)
{
    QStringList lines;
    for (const SoundProblem &problem : problems)
        lines << problem.line;
    return lines;
}

// The default role is why most expected lines in these tests end in "(Çıkış Zili)".
DaySound bellSound(const QString &path, const QString &role = "Çıkış Zili")
{
    return {DaySound::Use::Bell, path, role};
}

} // namespace

class TestSoundCheck : public QObject
{
    Q_OBJECT

private slots:
    void soundsOfTheDay_data();
    void soundsOfTheDay();
    void todaysSoundsFollowTheBreakSwitchesInMemory();
    void problemLines_data();
    void problemLines();

    void init();
    void cleanup();
    void realFilesAreDecodedOnTheWorkerThread();
    void aMendedProblemGoesAndEachProblemIsLoggedOnce();
    void aNewerCheckSupersedesTheRunningOne();
    void theOutputIsChecked();
    void checksEachMorningAndEachNewDay();
    void aStartAfterTheMorningIsTheMorningsCheck();
    void whatThePlayersFind_data();
    void whatThePlayersFind();
    void aLostOutputIsLookedAtEachMinuteUntilItIsBack();
    void aFileThatChangesOnDiskIsCheckedOnceItSettles();

private:
    // Builds a SoundCheck whose source of sounds is a lambda over m_sounds; every call increments
    // m_soundsAsked, so tests can count how many checks actually started, and the fake clock fills
    // both clock parameters.
    std::unique_ptr<SoundCheck> makeCheck(std::shared_ptr<ISoundProbe> probe);

    // Made fresh in init and released in cleanup, the clock before the folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeClock> m_clock;
    // Read at the moment a check asks for its sounds, so changing it between recheck calls changes
    // what the next started check sees.
    QList<DaySound> m_sounds;
    // Counts reads of m_sounds, one per check that started.
    int m_soundsAsked = 0;
};

void TestSoundCheck::soundsOfTheDay_data()
{
    QTest::addColumn<QStringList>("slotTimes");
    QTest::addColumn<bool>("musicInBreaks");
    QTest::addColumn<QList<int>>("musicAfter");
    QTest::addColumn<QStringList>("expected");

    const QStringList ogrenci{"bell muzikler/zil-ogrenci.mp3 (Öğrenci Zili)"};
    // Music is on and break 1 switched on, yet with no slot ringing nothing at all is needed.
    QTest::newRow("no bell today: nothing")
        << QStringList{} << true << QList<int>{1} << QStringList{};
    // The assembly and student slots share the student file, so one entry names both roles; all
    // bell files come first, then the announcements of the teacher and student bells.
    QTest::newRow("every bell: files, then the announcements of student and teacher bells")
        << QStringList{"toplanma=08:20", "1dogretm=08:25", "1dcikis=09:00", "2dogrenci=09:10"}
        << false << QList<int>{}
        << QStringList{"bell muzikler/zil-ogrenci.mp3 (Toplanma Zili, Öğrenci Zili)",
                       "bell muzikler/zil-ogretmen.mp3 (Öğretmen Zili)",
                       "bell muzikler/zil-cikis.mp3 (Çıkış Zili)",
                       "announcement muzikler/anons2.mp3 (Öğretmen Zili)",
                       "announcement muzikler/anons1.mp3 (Öğrenci Zili)"};
    // The assembly bell uses the student file but brings no announcement of its own.
    QTest::newRow("the assembly bell alone: the student file, no announcement")
        << QStringList{"toplanma=08:20"} << false << QList<int>{}
        << QStringList{"bell muzikler/zil-ogrenci.mp3 (Toplanma Zili)"};
    // Three slots share 09:10; only the exit file is expected, since only the last bell of a
    // shared minute is heard.
    QTest::newRow("a bell never heard, as a later one shares its minute, is not needed")
        << QStringList{"2dogrenci=09:10", "2dogretmen=09:10", "5dcikis=09:10"} << false
        << QList<int>{} << QStringList{"bell muzikler/zil-cikis.mp3 (Çıkış Zili)"};
    // "9:10" lacks its leading zero and "25:00" is out of range; neither counts as a ringing time,
    // so nothing is listed.
    QTest::newRow("times that never ring need nothing")
        << QStringList{"2dogrenci=9:10", "2dogretmen=25:00"} << false << QList<int>{}
        << QStringList{};
    // With music on and break 2 switched on after the 09:50 exit, the playlist follows the bells:
    // the relative name joined to the folder, the absolute one kept, the empty line and the
    // duplicate dropped.
    QTest::newRow("music after a break of today: the playlist")
        << QStringList{"2dcikis=09:50"} << true << QList<int>{2}
        << QStringList{"bell muzikler/zil-cikis.mp3 (Çıkış Zili)", "music muzikler/marş.mp3",
                       "music /okul/müzik/yağmur.ogg"};
    // Break 3 is switched on, but its exit holds "xx:xx", so that switch adds no playlist.
    QTest::newRow("music after a break whose exit never rings today: no playlist")
        << QStringList{"2dcikis=09:50", "3dcikis=xx:xx"} << true << QList<int>{3}
        << QStringList{"bell muzikler/zil-cikis.mp3 (Çıkış Zili)"};
    QTest::newRow("music switched off: no playlist")
        << QStringList{"2dcikis=09:50"} << false << QList<int>{2}
        << QStringList{"bell muzikler/zil-cikis.mp3 (Çıkış Zili)"};
    // All eleven switches are on, yet slot 12's exit ends the day rather than starting a break, so
    // no music is listed.
    QTest::newRow("the last lesson's exit is no break")
        << QStringList{"12dcikis=16:00"} << true << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}
        << QStringList{"bell muzikler/zil-cikis.mp3 (Çıkış Zili)"};
}

void TestSoundCheck::soundsOfTheDay()
{
    QFETCH(QStringList, slotTimes);
    QFETCH(bool, musicInBreaks);
    QFETCH(QList<int>, musicAfter);
    QFETCH(QStringList, expected);

    // The switches are set on a copy of the shipped settings, so every row starts from the same
    // three bell files.
    Settings settings = shippedSettings();
    settings.musicInBreaks = musicInBreaks;
    for (int k : musicAfter)
        settings.musicAfter(k) = true;
    // An empty line is no entry; a file twice is checked once.
    const QStringList playlist{"muzikler/marş.mp3", "", "/okul/müzik/yağmur.ogg",
                               "muzikler/marş.mp3"};
    const QString folder = "/opt/velorin";
    QStringList described;
    // Each row's "slot=time" strings go through dayOf, and each result is written as describe
    // prints it, relative to the folder.
    for (const DaySound &sound : soundsOfDay(dayOf(slotTimes), settings, playlist, folder))
        described << describe(sound, folder);
    QCOMPARE(described, expected);
}

void TestSoundCheck::todaysSoundsFollowTheBreakSwitchesInMemory()
{
    // Every slot column is set to "xx:xx", then Tuesday's "2dcikis" to 09:50, so that exit is the
    // only bell; the stored music flags are set true.
    TempFolder folder;
    QVERIFY(folder.installDatabase());
    QStringList unused;
    for (const QString &column : Schema::slotColumns())
        unused << Schema::quoted(column) + " = 'xx:xx'";
    QVERIFY(folder.sql("UPDATE gunler SET " + unused.join(", ") +
                       "; UPDATE gunler SET \"2dcikis\" = '09:50' WHERE gunler = 'Salı';"
                       "UPDATE calmasuresi SET muzikcalsin = 'True', ten2 = 'True';"));
    // 2026-12-15 is the Tuesday after init's Monday, matching the "Salı" row refreshed as today's.
    FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(7, 0)));
    Store store(folder.path());
    store.openStore();
    store.refreshDayRow(store.todayRow(), "Salı");
    FakeMixer mixer;
    MasterVolume volume(mixer);
    FakeMediaPlayer player(clock);
    FakeFileDialogs dialogs;
    // The break music runs over fakes; its playlist is replaced with one file under the folder so
    // a music entry would be visible.
    BreakMusic music(store, clock, player, volume, dialogs, folder.path());
    BreakSchedule schedule(store, music, volume);
    music.replacePlaylist({folder.file("muzikler/teneffüs.mp3")});

    // soundsOfToday reads the switches through schedule and music, not straight from the stored
    // settings row.
    const auto described = [&] {
        QStringList out;
        for (const DaySound &sound : soundsOfToday(store, schedule, music, folder.path()))
            out << describe(sound, folder.path());
        return out;
    };
    // The break decision reads the switches in memory, and so does the
    // check, whatever stands in the settings row: here the opposite (the
    // switches not loaded, then toggled against the stored flags).
    QCOMPARE(described(), QStringList{"bell muzikler/zil-cikis.mp3 (Çıkış Zili)"});
    // After this toggle music in breaks is on in memory, but break 2's switch is not, so still
    // only the bell is listed.
    schedule.toggleMusicInBreaks();
    QCOMPARE(described(), QStringList{"bell muzikler/zil-cikis.mp3 (Çıkış Zili)"});
    schedule.toggleBreakMusic(2);
    // Both stored flags now read false while the switches in memory are on, so the music line in
    // the next comparison can only come from memory.
    QVERIFY(!store.settings().musicInBreaks && !store.settings().musicAfter(2));
    QCOMPARE(described(), (QStringList{"bell muzikler/zil-cikis.mp3 (Çıkış Zili)",
                                       "music muzikler/teneffüs.mp3"}));
}

void TestSoundCheck::problemLines_data()
{
    using Use = DaySound::Use;
    using Kind = SoundProblem::Kind;
    QTest::addColumn<DaySound>("sound");
    QTest::addColumn<SoundProblem::Kind>("kind");
    QTest::addColumn<QString>("line");

    const QString cikis = "/okul/zil-cikis.mp3";
    // The line names only the file, not its directory, followed by the role in parentheses.
    QTest::newRow("bell missing") << DaySound{Use::Bell, cikis, "Çıkış Zili"} << Kind::Missing
                                  << "Zil dosyası bulunamadı: zil-cikis.mp3 (Çıkış Zili)";
    QTest::newRow("bell unreadable")
        << DaySound{Use::Bell, "/okul/öğrenci zili.mp3", "Toplanma Zili, Öğrenci Zili"}
        << Kind::Unreadable
        << "Zil dosyası okunamıyor: öğrenci zili.mp3 (Toplanma Zili, Öğrenci Zili)";
    // An empty path gives the "not chosen" wording with no file name at all.
    QTest::newRow("no bell file chosen")
        << DaySound{Use::Bell, "", "Öğretmen Zili"} << Kind::Missing
        << "Zil dosyası seçilmemiş (Öğretmen Zili)";
    QTest::newRow("announcement missing")
        << DaySound{Use::Announcement, "/opt/velorin/muzikler/anons1.mp3", "Öğrenci Zili"}
        << Kind::Missing << "Anons dosyası bulunamadı: anons1.mp3 (Öğrenci Zili)";
    // Break music has an empty role, so no parenthesis follows the file name.
    QTest::newRow("break music unreadable")
        << DaySound{Use::BreakMusic, "/okul/müzik/yağmur.ogg", ""} << Kind::Unreadable
        << "Teneffüs müziği okunamıyor: yağmur.ogg";
    QTest::newRow("break music missing") << DaySound{Use::BreakMusic, "/okul/marş.mp3", ""}
                                         << Kind::Missing << "Teneffüs müziği bulunamadı: marş.mp3";
}

void TestSoundCheck::problemLines()
{
    QFETCH(DaySound, sound);
    QFETCH(SoundProblem::Kind, kind);
    QFETCH(QString, line);
    QCOMPARE(SoundCheck::problemLine(sound, kind), line);
}

void TestSoundCheck::init()
{
    // Each test gets its own folder; resetting the QTemporaryDir in cleanup removes it from disk.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // 2026-12-14 is a Monday.
    m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 14), QTime(5, 0)));
    m_sounds.clear();
    m_soundsAsked = 0;
}

void TestSoundCheck::cleanup()
{
    // The clock goes first, then the folder and everything in it.
    m_clock.reset();
    m_dir.reset();
}

std::unique_ptr<SoundCheck> TestSoundCheck::makeCheck(std::shared_ptr<ISoundProbe> probe)
{
    return std::make_unique<SoundCheck>(
        std::move(probe),
        [this] {
            ++m_soundsAsked;
            return m_sounds;
        },
        *m_clock, *m_clock);
}

void TestSoundCheck::realFilesAreDecodedOnTheWorkerThread()
{
    // Real files are made: a half-second tone WAV and its MP3 under a name with non-ASCII letters,
    // which should pass, then a text file, an empty file and a folder, all named as MP3s, which
    // should not.
    const QDir dir(m_dir->path());
    QVERIFY2(SoundFiles::makeToneWav(dir.filePath("zil-ogrenci.wav"), 0.5),
             qPrintable(SoundFiles::lastError()));
    QVERIFY2(SoundFiles::encode(dir.filePath("zil-ogrenci.wav"), dir.filePath("zil-çıkış.mp3")),
             qPrintable(SoundFiles::lastError()));
    QFile text(dir.filePath("metin.mp3"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Bu bir ses dosyası değil, yalnızca metin.\n");
    text.close();
    QFile empty(dir.filePath("boş.mp3"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A folder under a sound's name is reported as unreadable, not missing.
    QVERIFY(dir.mkdir("klasör.mp3"));

    m_sounds = {bellSound(dir.filePath("zil-ogrenci.wav"), "Öğrenci Zili"),
                bellSound(dir.filePath("zil-çıkış.mp3")),
                bellSound(dir.filePath("yok.mp3"), "Öğretmen Zili"),
                {DaySound::Use::Announcement, dir.filePath("metin.mp3"), "Öğrenci Zili"},
                {DaySound::Use::BreakMusic, dir.filePath("boş.mp3"), ""},
                {DaySound::Use::BreakMusic, dir.filePath("klasör.mp3"), ""}};
    // The 30-second wait below leaves room for real decoding on a slow machine.
    const auto check = makeCheck(std::make_shared<DecodingProbe>());
    QSignalSpy checked(check.get(), &SoundCheck::checked);
    check->recheck();
    // recheck returned before any file was read, so the reading happens on another thread.
    QVERIFY(check->isChecking()); // returned before the files were read
    QTRY_COMPARE_WITH_TIMEOUT(checked.size(), 1, 30000);
    QVERIFY(!check->isChecking());

    const QStringList expected{"Zil dosyası bulunamadı: yok.mp3 (Öğretmen Zili)",
                               "Anons dosyası okunamıyor: metin.mp3 (Öğrenci Zili)",
                               "Teneffüs müziği okunamıyor: boş.mp3",
                               "Teneffüs müziği okunamıyor: klasör.mp3"};
    // The signal carries the problem list as its first argument; it matches lines(), in the order
    // of m_sounds, with no line for the two good files.
    QCOMPARE(linesOf(checked.first().first().value<QList<SoundProblem>>()), expected);
    QCOMPARE(check->lines(), expected);
    // Beside the line, each problem keeps its kind and the full path of the file.
    QCOMPARE(check->problems().at(0).kind, SoundProblem::Kind::Missing);
    QCOMPARE(check->problems().at(1).kind, SoundProblem::Kind::Unreadable);
    QCOMPARE(check->problems().at(1).path, dir.filePath("metin.mp3"));
}

void TestSoundCheck::aMendedProblemGoesAndEachProblemIsLoggedOnce()
{
    const QDir dir(m_dir->path());
    // iyi.wav is the good file copied over the bell later to mend it; the bell itself starts
    // missing.
    QVERIFY2(SoundFiles::makeToneWav(dir.filePath("iyi.wav"), 0.3),
             qPrintable(SoundFiles::lastError()));
    const QString bell = dir.filePath("zil-cikis.wav");
    m_sounds = {bellSound(bell)};
    // The log writes under the temporary folder; logged() reads it back and keeps only the sound
    // check's lines.
    BellLog log(*m_clock, m_dir->path());
    const auto check = makeCheck(std::make_shared<DecodingProbe>());
    check->setLog(&log);
    QSignalSpy checked(check.get(), &SoundCheck::checked);
    const auto logged = [&] {
        QFile file(log.path());
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        // SkipEmptyParts drops the empty piece after the last newline, so only real lines are
        // counted.
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        return lines.filter("sound check");
    };
    const QString missing = "Zil dosyası bulunamadı: zil-cikis.wav (Çıkış Zili)";

    check->recheck();
    QTRY_COMPARE(checked.size(), 1);
    QCOMPARE(check->lines(), QStringList{missing});
    // The same problem found again still emits checked and keeps its line, but the log gains
    // nothing.
    check->recheck(); // still missing: not logged again
    QTRY_COMPARE(checked.size(), 2);
    QCOMPARE(check->lines(), QStringList{missing});
    QCOMPARE(logged().size(), 1);
    QVERIFY2(logged().first().contains(bell) && logged().first().contains(missing),
             qPrintable(logged().first()));

    // QFile::copy does not overwrite; the bell is absent here, so the copy creates it.
    QVERIFY(QFile::copy(dir.filePath("iyi.wav"), bell)); // mended
    check->recheck();
    QTRY_COMPARE(checked.size(), 3);
    QCOMPARE(check->lines(), QStringList{});
    // A clean check still emits checked, now with an empty list.
    QCOMPARE(checked.last().first().value<QList<SoundProblem>>(), QList<SoundProblem>{});

    // Once a problem has gone, its return counts as new and is logged again, making two log lines
    // in all.
    QVERIFY(QFile::remove(bell)); // broken again: found and logged again
    check->recheck();
    QTRY_COMPARE(checked.size(), 4);
    QCOMPARE(check->lines(), QStringList{missing});
    QCOMPARE(logged().size(), 2);
}

void TestSoundCheck::aNewerCheckSupersedesTheRunningOne()
{
    const auto probe = std::make_shared<ScriptedProbe>();
    const QDir dir(m_dir->path());
    // gate.mp3 holds the worker inside the first check; missing-a.mp3 would come next, but the
    // check is cut short before it.
    m_sounds = {bellSound(dir.filePath("gate.mp3")), bellSound(dir.filePath("missing-a.mp3"))};
    const auto check = makeCheck(probe);
    QSignalSpy checked(check.get(), &SoundCheck::checked);
    check->recheck();
    QTRY_VERIFY(probe->isWaitingAtGate());

    // Asked twice more while the first is held: the newest sounds win.
    m_sounds = {bellSound(dir.filePath("missing-b.mp3"))};
    check->recheck();
    m_sounds = {bellSound(dir.filePath("missing-c.mp3")), bellSound(dir.filePath("broken-c.mp3"))};
    check->recheck();
    // The two later rechecks read no sounds while the first runs; the list is read only when the
    // pending check starts, so missing-b's list is never read.
    QCOMPARE(m_soundsAsked, 1); // nothing else starts while one runs
    // Opening the gate lets the held check stop; only the newest list is then checked, and a
    // single checked signal carries its result.
    probe->openGate();

    QTRY_VERIFY(!check->isChecking());
    QCOMPARE(checked.size(), 1);
    QCOMPARE(linesOf(checked.first().first().value<QList<SoundProblem>>()),
             (QStringList{"Zil dosyası bulunamadı: missing-c.mp3 (Çıkış Zili)",
                          "Zil dosyası okunamıyor: broken-c.mp3 (Çıkış Zili)"}));
    // The held check was cut short, and the one asked in between never ran.
    QCOMPARE(probe->asked(), (QStringList{"gate.mp3", "missing-c.mp3", "broken-c.mp3"}));
    // The superseded check and the newer one never called the probe at the same time.
    QCOMPARE(probe->mostAtOnce(), 1);
    // Every probe call ran on a thread other than the test thread.
    for (QThread *thread : probe->threads())
        QVERIFY(thread != QThread::currentThread());
    // Nothing late arrives from the superseded check.
    QCoreApplication::processEvents();
    QCOMPARE(checked.size(), 1);
}

void TestSoundCheck::theOutputIsChecked()
{
    const auto probe = std::make_shared<ScriptedProbe>();
    m_sounds = {bellSound(m_dir->filePath("zil.mp3"))};
    const auto check = makeCheck(probe);
    QSignalSpy checked(check.get(), &SoundCheck::checked);
    // Without output the check reports a NoOutput problem with its own line; zil.mp3 is readable,
    // so that line stands alone.
    probe->output = false;
    check->recheck();
    QTRY_COMPARE(checked.size(), 1);
    QCOMPARE(check->lines(), QStringList{"Ses çıkışı bulunamadı"});
    QCOMPARE(check->problems().first().kind, SoundProblem::Kind::NoOutput);

    probe->output = true;
    check->recheck();
    QTRY_COMPARE(checked.size(), 2);
    // The next check with output present clears the line.
    QCOMPARE(check->lines(), QStringList{});
}

void TestSoundCheck::checksEachMorningAndEachNewDay()
{
    // The probe finds every file readable; only how many checks start matters here.
    const auto check = makeCheck(std::make_shared<ScriptedProbe>());
    QSignalSpy checked(check.get(), &SoundCheck::checked);
    const auto moveTo = [&](int day, const char *time) {
        // Day 1 is 2026-12-14, the Monday of init, since the date is 13 plus day; each move waits
        // until no check runs before the count is read.
        m_clock->advanceTo(QDateTime(QDate(2026, 12, 13 + day), QTime::fromString(time, "HH:mm")));
        QTRY_VERIFY(!check->isChecking());
    };
    // start checks at once at 05:00, before the morning, which is one read of the sounds.
    check->start(); // Monday 05:00
    QTRY_COMPARE(checked.size(), 1);

    // 05:58 adds nothing, 06:01 brings the morning check, 23:58 nothing, 00:01 the new day's check
    // and 06:01 its morning check.
    moveTo(1, "05:58");
    QCOMPARE(m_soundsAsked, 1);
    moveTo(1, "06:01");
    QCOMPARE(m_soundsAsked, 2);
    moveTo(1, "23:58");
    QCOMPARE(m_soundsAsked, 2);
    moveTo(2, "00:01"); // a new day
    QCOMPARE(m_soundsAsked, 3);
    moveTo(2, "06:01");
    QCOMPARE(m_soundsAsked, 4);
    // A clock set back within the day does not check the morning again.
    m_clock->setNow(QDateTime(QDate(2026, 12, 15), QTime(5, 30)));
    // Passing 06:00 again after the clock went back to 05:30 on the same date brings no second
    // morning check.
    moveTo(2, "06:30");
    QCOMPARE(m_soundsAsked, 4);
    QCOMPARE(checked.size(), 4);
}

void TestSoundCheck::aStartAfterTheMorningIsTheMorningsCheck()
{
    // Starting at 09:15, after the morning, start's check stands for that day's morning, so 23:00
    // adds none.
    m_clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(9, 15)));
    const auto check = makeCheck(std::make_shared<ScriptedProbe>());
    check->start();
    QTRY_VERIFY(!check->isChecking());
    m_clock->advanceTo(QDateTime(QDate(2026, 12, 14), QTime(23, 0)));
    QCOMPARE(m_soundsAsked, 1);
    m_clock->advanceTo(QDateTime(QDate(2026, 12, 15), QTime(6, 1)));
    QTRY_VERIFY(!check->isChecking());
    // Crossing into Tuesday and past its morning gives two more reads, three in all.
    QCOMPARE(m_soundsAsked, 3); // the new day, then its morning
}

void TestSoundCheck::whatThePlayersFind_data()
{
    QTest::addColumn<bool>("outputThere"); // at the check before
    QTest::addColumn<QString>("finding");
    QTest::addColumn<QStringList>("linesAtOnce");
    QTest::addColumn<bool>("checkedAgain");

    const QString missing = "Zil dosyası bulunamadı: missing-zil.mp3 (Öğretmen Zili)";
    const QString noOutput = "Ses çıkışı bulunamadı";
    // A lost output adds its line at once after the file's line, and no file is read again.
    QTest::newRow("output lost: said at once, no file read again")
        << true << "output lost" << QStringList{missing, noOutput} << false;
    QTest::newRow("output lost again: nothing new")
        << false << "output lost" << QStringList{missing, noOutput} << false;
    // A heard sound proves the output is there, so its line goes without a check.
    QTest::newRow("a sound heard: the output is there")
        << false << "heard zil.mp3" << QStringList{missing} << false;
    QTest::newRow("a sound heard with the output there: nothing")
        << true << "heard zil.mp3" << QStringList{missing} << false;
    // Hearing a file that has a problem, or any file failing, calls for a new check once the
    // settle time has passed.
    QTest::newRow("a file with a problem heard: checked again")
        << true << "heard missing-zil.mp3" << QStringList{missing} << true;
    QTest::newRow("a file failed: checked again")
        << true << "failed zil.mp3" << QStringList{missing} << true;
}

void TestSoundCheck::whatThePlayersFind()
{
    QFETCH(bool, outputThere);
    QFETCH(QString, finding);
    QFETCH(QStringList, linesAtOnce);
    QFETCH(bool, checkedAgain);

    const auto probe = std::make_shared<ScriptedProbe>();
    m_sounds = {bellSound(m_dir->filePath("zil.mp3")),
                bellSound(m_dir->filePath("missing-zil.mp3"), "Öğretmen Zili")};
    const auto check = makeCheck(probe);
    // The first check runs with outputThere; the probe then reports output, so any later check
    // finds it present.
    probe->output = outputThere;
    check->recheck();
    QTRY_VERIFY(!check->isChecking());
    probe->output = true; // what a check would find from now on

    QSignalSpy changed(check.get(), &SoundCheck::problemsChanged);
    // The file is the last word of the finding, taken under the temporary folder; an "output lost"
    // finding does not use it.
    const QString file = m_dir->filePath(finding.section(' ', -1));
    if (finding == "output lost")
        check->outputLost("Ses sunucusu gitti.");
    else if (finding.startsWith("heard"))
        check->soundHeard(file);
    else
        check->soundFailed(file);
    // The change shows before the clock moves; when problemsChanged is emitted, it carries the
    // same list.
    QCOMPARE(check->lines(), linesAtOnce);
    if (!changed.isEmpty())
        QCOMPARE(linesOf(changed.last().first().value<QList<SoundProblem>>()), linesAtOnce);

    // A failure may come in a burst: the check waits for it to settle.
    m_clock->advance(SoundCheck::SettleMs);
    QTRY_VERIFY(!check->isChecking());
    // Only file findings start a second read of the sounds; it then finds zil.mp3 readable and the
    // output present, leaving just the missing file's line.
    QCOMPARE(m_soundsAsked, checkedAgain ? 2 : 1);
    if (checkedAgain)
        QCOMPARE(check->lines(), QStringList{linesAtOnce.first()});
}

void TestSoundCheck::aLostOutputIsLookedAtEachMinuteUntilItIsBack()
{
    const auto probe = std::make_shared<ScriptedProbe>();
    m_sounds = {bellSound(m_dir->filePath("missing-zil.mp3"))};
    const auto check = makeCheck(probe);
    QSignalSpy checked(check.get(), &SoundCheck::checked);
    check->recheck();
    QTRY_COMPARE(checked.size(), 1);
    const QString missing = "Zil dosyası bulunamadı: missing-zil.mp3 (Çıkış Zili)";

    // The bells' player lost the output between checks.
    probe->output = false;
    // outputLost adds the NoOutput line at once and schedules a look at the output after
    // OutputRetryMs.
    check->outputLost("Ses sunucusu gitti.");
    QCOMPARE(check->lines(), (QStringList{missing, "Ses çıkışı bulunamadı"}));
    // One millisecond short of the retry nothing runs; at exactly OutputRetryMs a check runs and
    // still finds no output.
    m_clock->advance(SoundCheck::OutputRetryMs - 1);
    QCOMPARE(checked.size(), 1);
    m_clock->advance(1);
    QTRY_COMPARE(checked.size(), 2);
    QCOMPARE(check->lines(), (QStringList{missing, "Ses çıkışı bulunamadı"}));

    // Back: gone within the minute, though no sound played. Only the output
    // was looked at again: the files keep what the last check found.
    probe->output = true;
    // With the output back, the next retry clears its line; the sounds are not read again and the
    // probe was asked for no file after the first check.
    m_clock->advance(SoundCheck::OutputRetryMs);
    QTRY_COMPARE(checked.size(), 3);
    QCOMPARE(check->lines(), QStringList{missing});
    QCOMPARE(m_soundsAsked, 1);
    QCOMPARE(probe->asked(), QStringList{"missing-zil.mp3"});

    // Nothing more is looked at while it stays.
    m_clock->advance(5 * SoundCheck::OutputRetryMs);
    QCoreApplication::processEvents();
    QVERIFY(!check->isChecking());
    QCOMPARE(checked.size(), 3);
}

void TestSoundCheck::aFileThatChangesOnDiskIsCheckedOnceItSettles()
{
    const QDir dir(m_dir->path());
    QVERIFY2(SoundFiles::makeToneWav(dir.filePath("iyi.wav"), 0.3),
             qPrintable(SoundFiles::lastError()));
    const QString bell = dir.filePath("zil-cikis.wav");
    QVERIFY(QFile::copy(dir.filePath("iyi.wav"), bell));
    // A bell with an empty path has no file to read; it gives the "not chosen" line.
    m_sounds = {bellSound(bell), bellSound("", "Öğretmen Zili")};
    FakeFileWatch watch;
    const auto check = makeCheck(std::make_shared<DecodingProbe>());
    check->setFileWatch(&watch);
    QSignalSpy checked(check.get(), &SoundCheck::checked);
    check->recheck();
    QTRY_COMPARE(checked.size(), 1);
    // The day's files are watched; a bell without a file has nothing to watch.
    QCOMPARE(watch.watched, (QStringList{bell, ""}));
    const QString unchosen = "Zil dosyası seçilmemiş (Öğretmen Zili)";
    QCOMPARE(check->lines(), QStringList{unchosen});

    // Deleted while the program runs: checked once the changes settle.
    QVERIFY(QFile::remove(bell));
    // The second change, SettleMs - 1 after the first, restarts the wait, so no check runs before
    // a full SettleMs of quiet after the last change.
    watch.change();
    m_clock->advance(SoundCheck::SettleMs - 1);
    watch.change();
    m_clock->advance(SoundCheck::SettleMs - 1);
    QCOMPARE(checked.size(), 1);
    m_clock->advance(1);
    QTRY_COMPARE(checked.size(), 2);
    QCOMPARE(check->lines(),
             (QStringList{"Zil dosyası bulunamadı: zil-cikis.wav (Çıkış Zili)", unchosen}));

    // Put back: gone again, without a save.
    QVERIFY(QFile::copy(dir.filePath("iyi.wav"), bell));
    watch.change();
    // A single change followed by a full SettleMs is enough for the check; the restored file
    // clears the missing line.
    m_clock->advance(SoundCheck::SettleMs);
    QTRY_COMPARE(checked.size(), 3);
    QCOMPARE(check->lines(), QStringList{unchosen});
}

QTEST_GUILESS_MAIN(TestSoundCheck)
#include "TestSoundCheck.moc"
