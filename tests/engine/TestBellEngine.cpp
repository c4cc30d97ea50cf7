// The bells one at a time: what a start, the count, the end and a stop do to
// the player, the volume and the bell-test panel; the dispatch of one minute with
// several slots; failures of files and durations; the volume sliders.

#include "EngineFixture.h"

#include "ceremony/BroadcastStop.h"
#include "sounds/BellSounds.h"

#include <QTest>

namespace {

using Bell = BellEngine::Bell;

// Every timestamp in these tests falls on this date, and the SQL below writes only the 'Pazartesi'
// row of gunler, which is the row these tests expect to be read for this date.
const QDate Monday(2024, 9, 9);

// Builds the moment in UTC, so offsets taken with msecsTo are plain wall-clock differences. For
// example, at(QTime(10, 40)) is 10:40:00.000 on Monday.
QDateTime at(const QTime &time)
{
    return QDateTime(Monday, time, Qt::UTC);
}

// Opens of a player from t0 on (after t0 when `after`), with the ms after t0
// at which they happened.
QStringList opensSince(const FakeMediaPlayer &player, const QDateTime &t0, bool after = false)
{
    // The log is walked in order, so the list is chronological. With `after` the open at exactly
    // t0 is left out, which keeps only the follow-ups. A bell opened at t0 with its announcement
    // 10 s later gives {"0 zil-ogrenci.mp3", "10000 anons1.mp3"}, and with `after` gives {"10000
    // anons1.mp3"}.
    QStringList out;
    for (const auto &e : player.log) {
        if (e.what == QLatin1String("open") && (after ? e.when > t0 : e.when >= t0))
            out << QStringLiteral("%1 %2")
                       .arg(t0.msecsTo(e.when))
                       .arg(QFileInfo(e.file).fileName());
    }
    return out;
}

// Returns the offset in ms from t0 of each stop at or after t0. A bell that ends on time and only
// once gives one entry, such as {10000} for a 10-second bell.
QList<qint64> stopsSince(const FakeMediaPlayer &player, const QDateTime &t0)
{
    QList<qint64> out;
    for (const auto &e : player.log) {
        if (e.what == QLatin1String("stop") && e.when >= t0)
            out << t0.msecsTo(e.when);
    }
    return out;
}

// The panel state when no bell plays. The two breakMusic entries are read from the break
// schedule's box state, not from the bell-test panel.
const QStringList IdleEnabled{
    "studentBellPlayButton",   "teacherBellPlayButton",   "exitBellPlayButton",
    "goToBreakMusicButton",    "breakMusicStopButton",    "breakMusicVolumeSlider",
    "studentBellVolumeSlider", "teacherBellVolumeSlider", "exitBellVolumeSlider"};
// With no bell playing, no stop button may be pressed.
const QStringList IdleDisabled{"studentBellStopButton", "teacherBellStopButton",
                               "exitBellStopButton"};

} // namespace

// Each test function, and each data row, gets a new fixture from init() and loses it in cleanup(),
// so no clock, player log or message carries over between them.
class TestBellEngine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sameMinuteSlots_data();
    void sameMinuteSlots();
    void bellByHand_data();
    void bellByHand();
    void interruptedBellLeavesItsSliderDisabled();
    void assemblyBellInterruptingABellLeavesTheControlsAsTheyAre();
    void stopButtons_data();
    void stopButtons();
    void missingBellFileStillEndsNormally_data();
    void missingBellFileStillEndsNormally();
    void missingExitBellFileStillHandsOverToBreakMusic();
    void missingAnnouncementLeavesControlsIdle();
    void assemblyWithoutVolumeFailsAtItsVolumeStep();
    void durationZeroPlaysOnUntilStopped();
    void durationNotAWholeNumberIsShownOnce();
    void volumeSliders_data();
    void volumeSliders();
    void startupLoadFillsInfoLinesAndMainVolume();

private:
    // Fails the test for the first name whose state differs from `enabled`, and names it in the
    // message.
    void checkEnabled(const QStringList &names, bool enabled);
    // Rebuilt for every test; the engine, the clock, the players and the shell are all reached
    // through it.
    std::unique_ptr<EngineFixture> f;
};

void TestBellEngine::init()
{
    // The clock starts 1.5 s before 10:40, so one short advance crosses the minute. For example,
    // advance(1200) reaches 10:39:59.700, still before the dispatch of 10:40.
    f = std::make_unique<EngineFixture>(at(QTime(10, 39, 58, 500)));
    // If the database failed to install, stop here, before any test reads a slot or a setting from
    // it.
    QVERIFY(f->databaseReady);
}

void TestBellEngine::cleanup()
{
    f.reset();
}

// QVERIFY2 returns only from this helper. The caller goes on running, but the test is already
// marked failed.
void TestBellEngine::checkEnabled(const QStringList &names, bool enabled)
{
    // The break-music box follows the state the break schedule publishes.
    const auto isEnabled = [this](const QString &name) {
        if (name == QLatin1String("breakMusicStopButton"))
            return f->schedule().boxState().stopEnabled;
        if (name == QLatin1String("breakMusicVolumeSlider"))
            return f->schedule().boxState().volumeEnabled;
        // Every other name is a control on the bell-test panel, looked up by its object name.
        return f->bellTestEnabled(name);
    };
    for (const QString &name : names)
        QVERIFY2(isEnabled(name) == enabled,
                 qPrintable(name + (enabled ? " should be enabled" : " should be disabled")));
}

// Every slot is set to the same minute, 10:40. The columns say which bell is heard, when the
// player stops, what opens after that, and which controls stay locked.
void TestBellEngine::sameMinuteSlots_data()
{
    // slotTexts: "column=text" set in Monday's row; the clock turns to 10:40.
    QTest::addColumn<QStringList>("slotTexts");
    // The one bell heard: armed before 10:40 to start on it, and the only
    // one to open the player; the others only count.
    QTest::addColumn<QString>("heard");
    // The ms after 10:40 at which the bell player stopped: 10000 for the student and teacher bells
    // and 15000 for the exit bell.
    QTest::addColumn<QList<qint64>>("stops");
    // Opens strictly after 10:40, with their offsets. These show which bell's end decided the
    // announcement.
    QTest::addColumn<QStringList>("followUp");
    // A bell that interrupts another keeps its own slider disabled if the
    // other one disabled it.
    QTest::addColumn<QStringList>("stillDisabled");

    // The files are compared by name only, because the helpers strip the folder.
    const QString student = "zil-ogrenci.mp3", teacher = "zil-ogretmen.mp3", exit = "zil-cikis.mp3";
    // The toplanma slot alone plays the student file for 10 s and is followed by no announcement.
    QTest::newRow("assembly alone") << QStringList{"toplanma=10:40"} << student
                                    << QList<qint64>{10000} << QStringList{} << QStringList{};
    // The student file is heard and anons1.mp3 follows it. This shows the student bell's end, not
    // the toplanma bell's end, decided the follow-up.
    QTest::newRow("student beats assembly")
        << QStringList{"toplanma=10:40", "2dogrenci=10:40"} << student << QList<qint64>{10000}
        << QStringList{"10000 anons1.mp3"} << QStringList{};
    // The student bell starts first and disables the teacher slider. The teacher bell that takes
    // over keeps it disabled, even after its own end.
    QTest::newRow("teacher beats student")
        << QStringList{"5dogretmen=10:40", "5dogrenci=10:40"} << teacher << QList<qint64>{10000}
        << QStringList{"10000 anons2.mp3"} << QStringList{"teacherBellVolumeSlider"};
    // The exit file plays for 15 s and has no announcement after it. The teacher bell it
    // interrupted leaves the exit slider locked.
    QTest::newRow("exit beats teacher")
        << QStringList{"3dcikis=10:40", "3dogretmen=10:40"} << exit << QList<qint64>{15000}
        << QStringList{} << QStringList{"exitBellVolumeSlider"};
    // The leading numbers of the two columns differ, yet the exit bell still wins over the teacher
    // bell.
    QTest::newRow("kind decides, not lesson")
        << QStringList{"1dcikis=10:40", "12dogretmen=10:40"} << exit << QList<qint64>{15000}
        << QStringList{} << QStringList{"exitBellVolumeSlider"};
    QTest::newRow("exit beats all")
        << QStringList{"toplanma=10:40", "2dogrenci=10:40", "2dogretmen=10:40", "2dcikis=10:40"}
        << exit << QList<qint64>{15000} << QStringList{} << QStringList{"exitBellVolumeSlider"};
    // Both slots start in one dispatch, so the restarted count still ends 10000 ms after 10:40,
    // with one stop and one anons1.mp3.
    QTest::newRow("same kind twice restarts the count")
        << QStringList{"4dogrenci=10:40", "9dogrenci=10:40"} << student << QList<qint64>{10000}
        << QStringList{"10000 anons1.mp3"} << QStringList{};
    // A trailing space, a leading space, a dot and a missing colon each fail to match, so nothing
    // is armed or started and `heard` is an empty string.
    QTest::newRow("only hh:mm matches")
        << QStringList{"2dogrenci=10:40 ", "3dogrenci= 10:40", "4dogrenci=10.40", "5dogrenci=1040"}
        << QString() << QList<qint64>{} << QStringList{} << QStringList{};
}

void TestBellEngine::sameMinuteSlots()
{
    QFETCH(QStringList, slotTexts);
    QFETCH(QString, heard);
    QFETCH(QList<qint64>, stops);
    QFETCH(QStringList, followUp);
    QFETCH(QStringList, stillDisabled);

    QString sql;
    for (const QString &s : slotTexts) {
        // Everything after the first '=' is kept, spaces included. For example, "3dogrenci= 10:40"
        // gives the column "3dogrenci" and the text " 10:40".
        const QString column = s.section('=', 0, 0), text = s.section('=', 1);
        // The column name is quoted because it begins with a digit.
        sql += QStringLiteral("UPDATE gunler SET \"%1\" = '%2' WHERE gunler = 'Pazartesi';")
                   .arg(column, text);
    }
    QVERIFY(f->folder.sql(sql));
    // The engine starts only after the slots are written, so its first read of the row sees them.
    f->start();

    const QDateTime minute = at(QTime(10, 40));
    // The heard bell must have been opened exactly at the arm moment, which is ArmLeadMs before
    // the minute.
    const QDateTime armed = minute.addMSecs(-BellEngine::ArmLeadMs);
    // Half a second past the boundary, so the dispatch of 10:40 has run.
    f->clock.advanceTo(minute.addMSecs(500));
    // One open since arming, at offset 0, or none at all when no slot matched.
    QCOMPARE(opensSince(f->bellPlayer, armed),
             heard.isEmpty() ? QStringList{} : QStringList{"0 " + heard});
    QStringList starts; // every sound started, as "<file name> <when its first sound is due>"
    for (const auto &e : f->bellPlayer.log) {
        // A playAt carries the moment it is aimed at, and a plain play counts from when it was
        // called. Either way the heard bell must be due at exactly 10:40:00.000. The whole log is
        // scanned, so no other bell may have started at any time.
        if (e.what == QLatin1String("playAt") || e.what == QLatin1String("play"))
            starts << QFileInfo(e.file).fileName() + ' ' +
                          (e.target.isValid() ? e.target : e.when).toString("HH:mm:ss.zzz");
    }
    QCOMPARE(starts, heard.isEmpty() ? QStringList{} : QStringList{heard + " 10:40:00.000"});

    // 90 s after the boundary, well past the 15-second exit bell and any announcement after it.
    f->clock.advanceTo(at(QTime(10, 41, 30)));
    QCOMPARE(stopsSince(f->bellPlayer, minute), stops);
    QCOMPARE(opensSince(f->bellPlayer, minute, true), followUp);
    // Losing bells are only counted, so they must produce no error either.
    QCOMPARE(f->messages.errors, QStringList());
    // The expected panel is the idle one, with the locked sliders moved from the enabled list to
    // the disabled list.
    QStringList enabled = IdleEnabled;
    for (const QString &name : stillDisabled)
        enabled.removeAll(name);
    checkEnabled(enabled, true);
    checkEnabled(IdleDisabled + stillDisabled, false);
}

// Each row starts a bell by hand during break music and checks the player, the mixer, the music
// and the panel, first while the bell plays and then after its count ends.
void TestBellEngine::bellByHand_data()
{
    QTest::addColumn<Bell>("bell");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("followUp");
    // False only for the assembly bell, which leaves the break music playing.
    QTest::addColumn<bool>("stopsMusic");
    QTest::addColumn<QStringList>("enabledWhile");
    QTest::addColumn<QStringList>("disabledWhile");

    // Bell sliders at 70, 75, 85; the student volume box reads 65.
    QTest::newRow("student") << Bell::Student << "zil-ogrenci.mp3" << 10 << 70 << "anons1.mp3"
                             << true
                             << QStringList{"studentBellStopButton", "studentBellVolumeSlider"}
                             << QStringList{"studentBellPlayButton",   "teacherBellPlayButton",
                                            "exitBellPlayButton",      "teacherBellStopButton",
                                            "exitBellStopButton",      "breakMusicStopButton",
                                            "goToBreakMusicButton",    "breakMusicVolumeSlider",
                                            "teacherBellVolumeSlider", "exitBellVolumeSlider"};
    // The teacher bell takes 75 from its slider. While it plays, only its own stop button and
    // slider stay usable.
    QTest::newRow("teacher") << Bell::Teacher << "zil-ogretmen.mp3" << 10 << 75 << "anons2.mp3"
                             << true
                             << QStringList{"teacherBellStopButton", "teacherBellVolumeSlider"}
                             << QStringList{"studentBellPlayButton",   "teacherBellPlayButton",
                                            "exitBellPlayButton",      "studentBellStopButton",
                                            "exitBellStopButton",      "breakMusicStopButton",
                                            "goToBreakMusicButton",    "breakMusicVolumeSlider",
                                            "studentBellVolumeSlider", "exitBellVolumeSlider"};
    // The exit bell runs 15 s and has no announcement after it, so its follow-up is empty.
    QTest::newRow("exit") << Bell::Exit << "zil-cikis.mp3" << 15 << 85 << "" << true
                          << QStringList{"exitBellStopButton", "exitBellVolumeSlider"}
                          << QStringList{"studentBellPlayButton",   "teacherBellPlayButton",
                                         "exitBellPlayButton",      "studentBellStopButton",
                                         "teacherBellStopButton",   "breakMusicStopButton",
                                         "goToBreakMusicButton",    "breakMusicVolumeSlider",
                                         "studentBellVolumeSlider", "teacherBellVolumeSlider"};
    // The assembly bell leaves the sliders and the music buttons alone, and
    // its volume is the number in the student volume box.
    QTest::newRow("assembly") << Bell::Assembly << "zil-ogrenci.mp3" << 10 << 65 << "" << false
                              << QStringList{"studentBellStopButton",   "breakMusicStopButton",
                                             "goToBreakMusicButton",    "breakMusicVolumeSlider",
                                             "studentBellVolumeSlider", "teacherBellVolumeSlider",
                                             "exitBellVolumeSlider"}
                              << QStringList{"studentBellPlayButton", "teacherBellPlayButton",
                                             "teacherBellStopButton", "exitBellPlayButton",
                                             "exitBellStopButton"};
}

void TestBellEngine::bellByHand()
{
    QFETCH(Bell, bell);
    QFETCH(QString, file);
    QFETCH(int, seconds);
    QFETCH(int, volume);
    QFETCH(QString, followUp);
    QFETCH(bool, stopsMusic);
    QFETCH(QStringList, enabledWhile);
    QFETCH(QStringList, disabledWhile);

    // These are written before start, so the sliders load 70, 75 and 85 at startup.
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET ogrgirses = '70', ogretgirses = '75', "
                          "derscikisses = '85', tmuzikses = '50';"));
    f->start();
    // The assembly bell takes its volume from the student box, the student
    // bell from its slider; the user may have moved the slider since.
    f->shell->bellSounds().typeVolume(BellEngine::Bell::Student, "65");
    // The box (65) and the slider (70) now differ, so the mixer check shows which source each bell
    // reads.
    f->engine().setBellVolume(BellEngine::Bell::Student, 70);
    // 10:39:58.500 plus 2200 ms is 10:40:00.700.
    f->clock.advance(2200);       // into the minute 10:40
    f->music().playPlaylistNow(); // break music plays
    // The music must be playing first; otherwise stopsMusic could not be told apart from music
    // that never started.
    QVERIFY(f->musicPlayer.isPlaying());

    const QDateTime t0 = f->clock.now();
    f->engine().startBell(bell); // its play button; the assembly bell only the dispatch starts

    // Exactly one open since t0, at t0 itself.
    QCOMPARE(opensSince(f->bellPlayer, t0), QStringList{"0 " + file});
    QVERIFY(f->bellPlayer.isPlaying());
    // The left channel must hold the level for this row's percent: 70, 75, 85, or 65 for the
    // assembly bell.
    QCOMPARE(f->mixer.left, levelOf(volume));
    QCOMPARE(f->musicPlayer.isPlaying(), !stopsMusic);
    // Only the exit bell records the minute it rang in.
    QCOMPARE(f->engine().exitBellMinute(), QString(bell == Bell::Exit ? "10:40" : ""));
    checkEnabled(enabledWhile, true);
    checkEnabled(disabledWhile, false);

    // The bell ends on the exact millisecond of its duration. For the student bell, 9999 ms gives
    // no stop and 10000 ms gives {10000}.
    f->clock.advance(seconds * 1000 - 1);
    QCOMPARE(stopsSince(f->bellPlayer, t0), QList<qint64>{});
    f->clock.advance(1);
    QCOMPARE(stopsSince(f->bellPlayer, t0), QList<qint64>{seconds * 1000});
    // The announcement opens in the same millisecond as the stop, so its offset equals the
    // duration.
    const QStringList expectedFollowUp =
        followUp.isEmpty() ? QStringList{}
                           : QStringList{QString::number(seconds * 1000) + " " + followUp};
    QCOMPARE(opensSince(f->bellPlayer, t0, true), expectedFollowUp);
    checkEnabled(IdleEnabled, true);
    checkEnabled(IdleDisabled, false);

    // The count has ended; nothing more happens.
    f->clock.advance(60000);
    // After a further 60 s there is still only the one stop, because a count that has ended does
    // not run again.
    QCOMPARE(stopsSince(f->bellPlayer, t0).size(), 1);
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBellEngine::interruptedBellLeavesItsSliderDisabled()
{
    f->start();
    // The student bell starts at 10:39:59.700, before the dispatch of 10:40.
    f->clock.advance(1200);
    f->engine().startBell(Bell::Student);
    f->clock.advance(3000);
    // The student bell has locked the teacher slider after 3 s.
    QVERIFY(!f->bellTest().state().row(Bell::Teacher).volumeEnabled);
    f->engine().startBell(Bell::Teacher); // the dispatch runs it while the student bell plays
    QVERIFY(!f->bellTest().state().row(Bell::Teacher).volumeEnabled);

    // The teacher bell's 10-second count ends, its stop opens anons2.mp3, and the student bell's
    // count was taken over.
    f->clock.advance(10000);
    // The teacher bell ended; the student bell never does.
    QCOMPARE(EngineFixture::opens(f->bellPlayer),
             (QStringList{"zil-ogrenci.mp3", "zil-ogretmen.mp3", "anons2.mp3"}));
    checkEnabled({"breakMusicVolumeSlider", "studentBellVolumeSlider", "exitBellVolumeSlider",
                  "studentBellPlayButton"},
                 true);
    // Everything else the student bell locked comes back, but the teacher slider stays as the
    // student bell left it.
    QVERIFY(!f->bellTest().state().row(Bell::Teacher).volumeEnabled);
    f->clock.advance(30000);
    // Another 30 s and still three opens: the student count never ends, so anons1.mp3 never
    // follows.
    QCOMPARE(EngineFixture::opens(f->bellPlayer).size(), 3);

    // Another bell that ends gives the slider back.
    f->engine().startBell(Bell::Exit);
    // The exit bell's 15-second count ends, and this end unlocks the teacher slider.
    f->clock.advance(15000);
    QVERIFY(f->bellTest().state().row(Bell::Teacher).volumeEnabled);
}

void TestBellEngine::assemblyBellInterruptingABellLeavesTheControlsAsTheyAre()
{
    f->start();
    f->clock.advance(1200);
    f->engine().startBell(Bell::Teacher);
    f->clock.advance(3000);
    // These are what the teacher bell locks; its own slider stays usable.
    const QStringList lockedByTheTeacherBell{"breakMusicStopButton", "breakMusicVolumeSlider",
                                             "studentBellVolumeSlider", "exitBellVolumeSlider"};
    checkEnabled(lockedByTheTeacherBell, false);
    checkEnabled({"teacherBellVolumeSlider"}, true);

    const QDateTime t0 = f->clock.now();
    f->engine().startBell(Bell::Assembly); // the dispatch runs it while the teacher bell plays
    // The assembly bell opens the student file at once, over the teacher bell.
    QCOMPARE(opensSince(f->bellPlayer, t0), QStringList{"0 zil-ogrenci.mp3"});
    checkEnabled(lockedByTheTeacherBell, false);
    // The assembly bell runs on the student stop button, which is now enabled.
    checkEnabled({"teacherBellVolumeSlider", "studentBellStopButton"}, true);

    // The assembly bell ends; the teacher bell's count was taken over and
    // never ends it, so what it locked stays locked.
    f->clock.advance(60000);
    // One stop since t0: the assembly bell's own end after its 10 s.
    QCOMPARE(stopsSince(f->bellPlayer, t0).size(), 1);
    checkEnabled(lockedByTheTeacherBell, false);
    // The play buttons come back after the assembly bell's end, while the music controls and the
    // other sliders stay locked.
    checkEnabled({"teacherBellVolumeSlider", "studentBellPlayButton", "teacherBellPlayButton",
                  "exitBellPlayButton"},
                 true);
    checkEnabled(IdleDisabled, false);
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBellEngine::stopButtons_data()
{
    QTest::addColumn<Bell>("play");
    QTest::addColumn<Bell>("stop");
    QTest::newRow("student") << Bell::Student << Bell::Student;
    QTest::newRow("teacher") << Bell::Teacher << Bell::Teacher;
    QTest::newRow("exit") << Bell::Exit << Bell::Exit;
    // The assembly bell has no stop button of its own, so the student stop ends it.
    QTest::newRow("student stop ends assembly") << Bell::Assembly << Bell::Student;
}

void TestBellEngine::stopButtons()
{
    QFETCH(Bell, play);
    QFETCH(Bell, stop);
    f->start();
    f->clock.advance(1200);
    f->engine().startBell(play);
    // t0 is taken after the start, so the stop's offset is the 3000 ms advanced below.
    const QDateTime t0 = f->clock.now();
    f->clock.advance(3000);
    QVERIFY(f->bellTest().state().row(stop).stopEnabled);
    f->engine().stopBell(stop);

    const QStringList calls = f->bellPlayer.calls();
    // A stop by hand both stops and closes the player; these must be its last two calls.
    QCOMPARE(calls.mid(calls.size() - 2), (QStringList{"stop", "close"}));
    QCOMPARE(stopsSince(f->bellPlayer, t0), QList<qint64>{3000});
    checkEnabled(IdleEnabled, true);
    checkEnabled(IdleDisabled, false);
    // No follow-up, and no end later either.
    f->clock.advance(60000);
    // After 60 s the call list has not grown: no announcement, and no second stop from a count
    // still running.
    QCOMPARE(f->bellPlayer.calls(), calls);
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBellEngine::missingBellFileStillEndsNormally_data()
{
    QTest::addColumn<Bell>("bell");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("followUp");
    QTest::newRow("student") << Bell::Student << "zil-ogrenci.mp3"
                             << "anons1.mp3";
    QTest::newRow("teacher") << Bell::Teacher << "zil-ogretmen.mp3"
                             << "anons2.mp3";
}

void TestBellEngine::missingBellFileStillEndsNormally()
{
    QFETCH(Bell, bell);
    QFETCH(QString, file);
    QFETCH(QString, followUp);
    // The file is removed before start, so the bell's open fails on its first try.
    f->bellPlayer.removeFile(f->sound(file));
    f->start();
    f->clock.advance(1200);
    const QDateTime t0 = f->clock.now();
    f->engine().startBell(bell);
    // One error at the start, naming the missing file.
    QCOMPARE(f->messages.errors.size(), 1);
    QVERIFY(f->messages.errors.first().contains(file));
    // The play button is locked all the same, because the bell counts as running without sound.
    QVERIFY(!f->bellTest().state().row(bell).playEnabled);

    f->clock.advance(10000);
    // Its count still ends at 10000 ms and opens the announcement, which is the only open since
    // t0.
    QCOMPARE(opensSince(f->bellPlayer, t0), QStringList{"10000 " + followUp});
    QCOMPARE(f->messages.errors.size(), 1);
    checkEnabled(IdleEnabled, true);
    checkEnabled(IdleDisabled, false);

    // The stop button works with no file open, too.
    f->bellPlayer.removeFile(f->sound(followUp));
    // The bell file is still missing, so this start adds the second error and leaves nothing open.
    f->engine().startBell(bell);
    QCOMPARE(f->messages.errors.size(), 2);
    QVERIFY(!f->bellPlayer.isOpen());
    // Stopping with no file open adds no error and still returns the panel to idle.
    f->engine().stopBell(bell);
    QCOMPARE(f->messages.errors.size(), 2);
    checkEnabled(IdleEnabled, true);
    checkEnabled(IdleDisabled, false);
}

void TestBellEngine::missingExitBellFileStillHandsOverToBreakMusic()
{
    // 10:40 is the exit time of lesson 3 today, and that break has music.
    QVERIFY(f->folder.sql("UPDATE gunler SET \"3dcikis\" = '10:40' WHERE gunler = 'Pazartesi';"
                          "UPDATE calmasuresi SET muzikcalsin = 'True', ten3 = 'True';"));
    // The exit bell of 10:40 has no file to play.
    f->bellPlayer.removeFile(f->sound("zil-cikis.mp3"));
    f->start();
    f->clock.advanceTo(at(QTime(10, 40, 30)));
    // One error for the missing exit file at 10:40.
    QCOMPARE(f->messages.errors.size(), 1);
    // The break music still opens 15000 ms after 10:40, when the exit bell's 15-second count ends.
    QCOMPARE(opensSince(f->musicPlayer, at(QTime(10, 40))), QStringList{"15000 teneffus-1.mp3"});
    checkEnabled(IdleEnabled, true);
}

void TestBellEngine::missingAnnouncementLeavesControlsIdle()
{
    f->bellPlayer.removeFile(f->sound("anons1.mp3"));
    f->start();
    f->clock.advance(1200);
    // The student bell starts at 10:39:59.700, and its count ends 10 s later.
    f->engine().startBell(Bell::Student);
    f->clock.advance(10000);
    // The one error comes from the announcement that fails to open at that end.
    QCOMPARE(f->messages.errors.size(), 1);
    QVERIFY(f->messages.errors.first().contains("anons1.mp3"));
    // Only the bell file was ever opened.
    QCOMPARE(EngineFixture::opens(f->bellPlayer), QStringList{"zil-ogrenci.mp3"});
    checkEnabled(IdleEnabled, true);
    checkEnabled(IdleDisabled, false);
    f->clock.advance(30000);
    // After 30 s more the failed announcement has not been tried again.
    QCOMPARE(f->messages.errors.size(), 1);
}

void TestBellEngine::assemblyWithoutVolumeFailsAtItsVolumeStep()
{
    // With the student volume box empty the assembly bell cannot set its
    // volume: nothing is opened, and the rest of that minute's dispatch is
    // not run.
    QVERIFY(f->folder.sql("UPDATE gunler SET toplanma = '10:40', \"2dogretmen\" = '10:40' "
                          "WHERE gunler = 'Pazartesi';"));
    // The box the assembly bell reads its volume from is left empty.
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET ogrgirses = '';"));
    f->start();
    // The empty setting reaches the box as an empty string.
    QCOMPARE(f->shell->bellSounds().sound(BellEngine::Bell::Student).volume, QString());
    f->clock.advanceTo(at(QTime(10, 40, 0, 500)));
    QCOMPARE(f->messages.errors, QStringList{"'' is not a valid integer value"});
    // Neither the toplanma slot nor the 2dogretmen slot of that minute touched the player.
    QVERIFY(f->bellPlayer.log.isEmpty());
    // The assembly bell still counts as running, so the student play button is locked.
    QVERIFY(!f->bellTest().state().row(Bell::Student).playEnabled);

    // Its count still ends it, and the panel is idle again.
    f->clock.advance(10000);
    QVERIFY(f->bellPlayer.log.isEmpty());
    checkEnabled(IdleEnabled, true);
    checkEnabled(IdleDisabled, false);
    QCOMPARE(f->messages.errors.size(), 1);
}

void TestBellEngine::durationZeroPlaysOnUntilStopped()
{
    // A duration of 0 means the count never ends the bell.
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET ogrgiris = '0';"));
    f->start();
    f->clock.advance(1200);
    f->engine().startBell(Bell::Student);
    // This goes past the end of the student file.
    f->clock.advance(EngineFixture::StudentBellMs + 30000);
    // The file played to its end; nothing followed and the bell still counts as playing.
    QCOMPARE(f->bellPlayer.calls(),
             (QStringList{"open:zil-ogrenci.mp3", "play", "prepare:anons1.mp3"}));
    // The player stopped on its own at the file's length.
    QCOMPARE(f->bellPlayer.position(), EngineFixture::StudentBellMs);
    // The panel still shows the bell as playing, so only its stop button can end it.
    QVERIFY(f->bellTest().state().row(Bell::Student).stopEnabled);
    QVERIFY(!f->bellTest().state().row(Bell::Student).playEnabled);

    f->engine().stopBell(Bell::Student);
    checkEnabled(IdleEnabled, true);
    checkEnabled(IdleDisabled, false);
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBellEngine::durationNotAWholeNumberIsShownOnce()
{
    // The teacher duration is not a number.
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET ogretgiris = 'on';"));
    f->start();
    f->clock.advance(1200);
    const QDateTime t0 = f->clock.now();
    f->engine().startBell(Bell::Teacher);
    f->clock.advance(5000);
    // Five readings, but the error is shown once.
    QCOMPARE(f->messages.errors, QStringList{"'on' is not a valid integer value"});

    // The duration is read anew each second: typed right, it ends the bell.
    Settings corrected = f->store().settings();
    corrected.bell(Bell::Teacher).seconds = QStringLiteral("8");
    f->store().saveNowOrLater(corrected);
    f->clock.advance(5000);
    // The count ends at 8000 ms from t0, and the announcement follows at the same moment.
    QCOMPARE(stopsSince(f->bellPlayer, t0), QList<qint64>{8000});
    QCOMPARE(opensSince(f->bellPlayer, t0, true), QStringList{"8000 anons2.mp3"});
    // The corrected reading adds no error.
    QCOMPARE(f->messages.errors.size(), 1);
}

void TestBellEngine::volumeSliders_data()
{
    QTest::addColumn<Bell>("bell");
    QTest::newRow("student") << Bell::Student;
    QTest::newRow("teacher") << Bell::Teacher;
    QTest::newRow("exit") << Bell::Exit;
}

void TestBellEngine::volumeSliders()
{
    QFETCH(Bell, bell);
    f->start();
    const BellSounds &sounds = f->shell->bellSounds();
    QStringList stored; // the volume texts the bell sound settings took
    // Collects only the texts for this row's bell, in the order they were stored.
    connect(&sounds, &BellSounds::volumeTextChanged, this,
            [&](BellEngine::Bell changed, const QString &text) {
                if (changed == bell)
                    stored << text;
            });

    // One apply sets the engine's value, the mixer, the bell sound setting and its stored text
    // together.
    f->engine().applyBellVolume(bell, 37); // its slider on the bell-test panel
    QCOMPARE(f->engine().bellVolume(bell), 37);
    QCOMPARE(f->mixer.left, levelOf(37));
    QCOMPARE(sounds.volume(bell), 37);
    QCOMPARE(stored, QStringList{"37"});

    // While its bell plays the slider changes the loudness at once.
    f->engine().startBell(bell);
    // The bell starts at the volume its slider set.
    QCOMPARE(f->mixer.left, levelOf(37));
    f->clock.advance(2000);
    // A bell's own slider stays usable while that bell plays.
    QVERIFY(f->bellTest().state().row(bell).volumeEnabled);
    f->engine().applyBellVolume(bell, 90);
    QCOMPARE(f->mixer.left, levelOf(90));
    // Each applied value is stored as text, so 37 and 90 both appear.
    QCOMPARE(stored, (QStringList{"37", "90"}));
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBellEngine::startupLoadFillsInfoLinesAndMainVolume()
{
    // These settings are read only by the startup load below.
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET anases = '40', marsses = '1', "
                          "ogretzili = '/okul/sesler/Zil 2.mp3', ogretgiris = '7';"));
    // A new platform and shell are built from the fixture's fakes, so the startup load runs
    // against these settings from the beginning.
    f->platform =
        std::make_unique<Platform>(Platform{f->folder.path(), f->clock, f->clock, f->messages,
                                            f->dialogs, f->bellPlayer, f->musicPlayer, f->mixer});
    f->shell = std::make_unique<Shell>(*f->platform);
    for (Bell bell : BellEngine::RingingBells)
        QCOMPARE(f->bellTest().state().row(bell).infoLine, "Süre");
    // Captured so the load can be shown to leave the mixer untouched.
    const unsigned startVolume = f->mixer.left;

    f->shell->prepareStartup();
    // The load runs after prepareStartup, which comes first here.
    f->shell->runStartupLoad();
    // Each info line is the file's name, five spaces, the seconds and " sn ". The teacher line
    // shows only the name taken from the full path.
    QCOMPARE(f->bellTest().state().row(Bell::Student).infoLine, "zil-ogrenci.mp3     10 sn ");
    QCOMPARE(f->bellTest().state().row(Bell::Teacher).infoLine, "Zil 2.mp3     7 sn ");
    QCOMPARE(f->bellTest().state().row(Bell::Exit).infoLine, "zil-cikis.mp3     15 sn ");
    QCOMPARE(f->shell->broadcastStop().mainVolume(), 40);
    QCOMPARE(f->music().currentIndex(), 1);
    QCOMPARE(f->mixer.left, startVolume); // the load sets no volume
    // Loading opens no file on either player.
    QVERIFY(f->bellPlayer.log.isEmpty());
    QVERIFY(f->musicPlayer.log.isEmpty());
    QCOMPARE(f->messages.errors, QStringList());
}

// The test runs with no GUI, since every control state is read from the panel and box models.
QTEST_GUILESS_MAIN(TestBellEngine)
#include "TestBellEngine.moc"
