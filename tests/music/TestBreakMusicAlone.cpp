// The break music and its schedule alone, on fakes: the playlist, its player
// and volumes as typed state with their signals, and the break decision on
// the stored switches and today's exit times. No window, no bell engine.

#include "FakeClock.h"
#include "FakeFileDialogs.h"
#include "FakeMediaPlayer.h"
#include "FakeMessages.h"
#include "FakeMixer.h"
#include "TempFolder.h"

#include "audio/MasterVolume.h"
#include "core/Errors.h"
#include "core/StartupLoad.h"
#include "music/BreakMusic.h"
#include "music/BreakSchedule.h"
#include "store/Store.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Monday: lesson 1 ends at 09:10, lesson 2 at 10:00.
const QDateTime MondayNoon(QDate(2024, 9, 9), QTime(12, 0), Qt::UTC);
// Every fake track lasts 30000 ms, so progress checks read as fractions of it: 12000 ms in gives "
// % 40", and 6000 ms gives " % 20".
constexpr qint64 TrackMs = 30000;

// What the music and its schedule need, and nothing else.
struct Alone
{
    // The player takes the clock, so advancing the clock is what moves a playing track forward.
    // This works because clock is declared before player, and members are built in declaration
    // order.
    Alone() : clock(MondayNoon), player(clock) {}

    // Builds the two over the folder's database, with a playlist of the
    // given names in muzikler/ (each one playable).
    void build(const QStringList &names)
    {
        // The playlist file must exist before BreakMusic is built so that loadPlaylist finds it.
        // Each line holds a full path ended by "\r\n".
        QFile file(folder.file("muzikler/teneffus.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (const QString &name : names) {
            file.write(folder.file("muzikler/" + name).toUtf8() + "\r\n");
            // The same full path is registered with the fake player, so every listed entry opens
            // and runs TrackMs long.
            player.addFile(folder.file("muzikler/" + name), TrackMs);
        }
        file.close();
        // The Store gets the fake clock, so today's row comes from the fixed Monday date.
        store = std::make_unique<Store>(folder.path(), &clock);
        store->openStore();
        // Today's row is selected before the schedule exists, so the break decision reads the
        // Monday exit times.
        store->selectDayRow(store->todayRow(), QStringLiteral("Pazartesi"));
        // The master volume drives the fake mixer. Tests read mixer.left to see the percentage
        // that reached it.
        volume = std::make_unique<MasterVolume>(mixer);
        // Each object takes the earlier ones by reference. The members are declared in this same
        // order, so the schedule is destroyed first and the store last.
        music =
            std::make_unique<BreakMusic>(*store, clock, player, *volume, dialogs, folder.path());
        schedule = std::make_unique<BreakSchedule>(*store, *music, *volume);
        // The player's failed and started signals are routed to the music by hand. Using
        // music.get() as context drops the connection when the music object goes away.
        QObject::connect(&player, &IMediaPlayer::failed, music.get(),
                         [this](const QString &text) { music->playerFailed(text); });
        QObject::connect(&player, &IMediaPlayer::started, music.get(),
                         [this] { music->playerStarted(); });
    }
    // The start-up load of the two.
    void load()
    {
        // In the program's order, each step on its own.
        StartupLoad startup(messages);
        // StartupLoad reports step errors through messages, which loadsWhatIsStored expects to
        // stay empty. The view is rebuilt before the remembered entry and the highlight are
        // loaded.
        startup.addStep("master switch", [this] { schedule->loadMusicInBreaks(); });
        startup.addStep("page volume", [this] { music->loadPageVolume(); });
        startup.addStep("playlist", [this] { music->loadPlaylist(); });
        startup.addStep("view", [this] { music->rebuildPlaylistView(); });
        startup.addStep("current entry", [this] { music->loadRememberedEntry(); });
        startup.addStep("break volume", [this] { schedule->loadBreakVolume(); });
        startup.addStep("highlight", [this] { music->loadViewHighlight(); });
        startup.addStep("break switches", [this] { schedule->loadBreakSwitches(); });
        startup.run();
    }
    // A second Store opened on the same folder shows what actually reached the database, not the
    // state held in memory.
    QString stored(const QString &column) const
    {
        Store other(folder.path());
        other.openStore();
        return other.setting(column);
    }
    // Only the file name is returned, so checks compare "a.mp3" rather than the temporary folder's
    // full path.
    QString playing() const { return QFileInfo(player.openFile()).fileName(); }

    // The folder is declared first, so it is destroyed last, after the stores that use its
    // database.
    TempFolder folder;
    FakeClock clock;
    FakeMediaPlayer player;
    FakeMixer mixer;
    FakeFileDialogs dialogs;
    FakeMessages messages;
    std::unique_ptr<Store> store;
    std::unique_ptr<MasterVolume> volume;
    std::unique_ptr<BreakMusic> music;
    std::unique_ptr<BreakSchedule> schedule;
};

// Scales a percentage to 0–65535, using a 64-bit product to avoid overflow. For example, 60 gives
// 3932100 / 100 = 39321, 35 gives 22937 after truncation, and 80 gives 52428.
unsigned levelOf(int percent)
{
    return unsigned(percent * 65535LL / 100);
}

} // namespace

class TestBreakMusicAlone : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadsWhatIsStored();
    void playsTheListRoundWithItsProgress();
    void nextTrackWhenThePlayerSaysTheEnd();
    void stopsThreeWays_data();
    void stopsThreeWays();
    void volumesFollowEachOther();
    void switchesToggleAndAreStored();
    void breakDecision_data();
    void breakDecision();
    void boxStateSaysEachChangeOnce();

private:
    // A fresh fixture is made per test, so no playlist, switch or volume carries over between
    // tests.
    std::unique_ptr<Alone> a;
};

void TestBreakMusicAlone::init()
{
    a = std::make_unique<Alone>();
    // The database is installed before any test applies its SQL, and each test calls build only
    // after that SQL.
    QVERIFY(a->folder.installDatabase());
}

void TestBreakMusicAlone::cleanup()
{
    a.reset();
}

void TestBreakMusicAlone::loadsWhatIsStored()
{
    // The seeded columns drive the checks below: marsses 1 becomes the current index, tmuzikses 45
    // both volumes, muzikcalsin the master switch, and ten2 the only break switch that is on.
    QVERIFY(a->folder.sql("UPDATE calmasuresi SET marsses = '1', tmuzikses = '45', "
                          "muzikcalsin = 'True', ten2 = 'True';"));
    a->build({"a.mp3", "b.mp3", "c.mp3"});
    // The spies are attached before load, so each count shows how often the load steps emit.
    QSignalSpy playlist(a->music.get(), &BreakMusic::playlistChanged);
    QSignalSpy highlight(a->music.get(), &BreakMusic::viewHighlightChanged);
    QSignalSpy breakVolume(a->music.get(), &BreakMusic::breakVolumeChanged);
    QSignalSpy switches(a->schedule.get(), &BreakSchedule::musicAfterChanged);
    a->load();

    QCOMPARE(a->messages.errors, QStringList());
    QCOMPARE(a->music->viewItems(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
    QCOMPARE(playlist.size(), 1);
    QCOMPARE(a->music->currentIndex(), 1);
    QCOMPARE(a->music->viewHighlight(), 1);
    QCOMPARE(highlight.last().at(0).toInt(), 1);
    QCOMPARE(a->music->pageVolumeText(), "45");
    QCOMPARE(a->music->pageVolume(), 45);
    QCOMPARE(a->music->breakVolume(), 45);
    QCOMPARE(breakVolume.size(), 1);
    QVERIFY(a->schedule->musicInBreaks());
    QCOMPARE(switches.size(), 1);
    // The switch signal carries the break number and its state. Only break 2 is reported, because
    // only it is on.
    QCOMPARE(switches.first(), (QVariantList{2, true}));
    for (int k = 1; k <= BreakSchedule::BreakCount; ++k)
        QCOMPARE(a->schedule->musicAfter(k), k == 2);
    QVERIFY(!a->music->isPlaying());
    // The idle label is "Velorin". The empty player log shows that loading alone never touches the
    // player.
    QCOMPARE(a->music->progressText(), "Velorin");
    QVERIFY(a->player.log.isEmpty());
}

void TestBreakMusicAlone::playsTheListRoundWithItsProgress()
{
    a->build({"a.mp3", "b.mp3"});
    a->load();
    // Row 1 is b.mp3, so playing starts from the second entry.
    a->music->selectRow(1);
    QSignalSpy playing(a->music.get(), &BreakMusic::playingChanged);
    QSignalSpy progress(a->music.get(), &BreakMusic::progressChanged);
    QSignalSpy highlight(a->music.get(), &BreakMusic::viewHighlightChanged);

    a->music->playPlaylistNow();
    QCOMPARE(a->playing(), "b.mp3");
    QCOMPARE(playing.size(), 1);
    QCOMPARE(playing.first(), QVariantList{true});
    // No volume is seeded here, so the mixer receives levelOf(60) = 39321 on play.
    QCOMPARE(a->mixer.left, levelOf(60)); // the break volume

    // 12000 of 30000 ms gives position 12000 and the label " % 40".
    a->clock.advance(12000);
    QCOMPARE(progress.last(), (QVariantList{12000, int(TrackMs)}));
    QCOMPARE(a->music->progressText(), " % 40");

    // The player says when the end is reached: the next entry, wrapping,
    // with the highlight, and remembered for the next break.
    a->clock.advance(TrackMs - 12000);
    // After the remaining 18000 ms the track ends. Index 1 is the last of two entries, so the next
    // index wraps to 0.
    QCOMPARE(a->playing(), "a.mp3");
    QCOMPARE(a->music->currentIndex(), 0);
    QCOMPARE(highlight.last(), QVariantList{0});
    // The wrapped index is written at once, which the second Store confirms.
    QCOMPARE(a->stored("marsses"), "0");
    QVERIFY(a->music->isPlaying());
    // The last playing signal is still true, so the track change did not report a stop.
    QCOMPARE(playing.last(), QVariantList{true});
}

void TestBreakMusicAlone::nextTrackWhenThePlayerSaysTheEnd()
{
    // The next track follows the player's word at once, not a tick later;
    // an end said of stopped music plays nothing.
    a->build({"a.mp3", "b.mp3", "c.mp3"});
    a->load();
    a->music->selectRow(0);
    a->music->playPlaylistNow();
    // The track is finished early at 1500 ms to show that the switch happens on the player's
    // signal, not on elapsed time.
    a->clock.advance(1500);
    a->player.finish();
    QCOMPARE(a->playing(), "b.mp3");
    QCOMPARE(a->music->viewHighlight(), 1);
    // Progress restarts with the new track, then counts from its start (1000 ms below).
    QCOMPARE(a->music->progressPosition(), 0);

    a->clock.advance(1000);
    QCOMPARE(a->music->progressPosition(), 1000);
    a->music->stopPlaylist();
    // The player's calls are snapshotted so the late finished signal can be shown to issue none.
    const QStringList calls = a->player.calls();
    emit a->player.finished();
    QCOMPARE(a->player.calls(), calls);
    QVERIFY(!a->music->isPlaying());
    // The index stays at 1 (b.mp3), so an end reported after the stop does not advance the list.
    QCOMPARE(a->music->currentIndex(), 1);
}

void TestBreakMusicAlone::stopsThreeWays_data()
{
    // The label is the expected progress text after the stop, and barCleared says whether the
    // position returns to 0.
    QTest::addColumn<int>("how"); // 0: a bell's stop, 1: "Müziği Durdur", 2: "Durdur"
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("barCleared");
    // A bell's stop keeps the percent label (6000 of 30000 ms is 20). Both stops by hand restore
    // "Velorin", and only the page's Durdur clears the bar.
    QTest::newRow("a bell") << 0 << " % 20" << false;
    QTest::newRow("Müziği Durdur") << 1 << "Velorin" << false;
    QTest::newRow("Durdur on the page") << 2 << "Velorin" << true;
}

void TestBreakMusicAlone::stopsThreeWays()
{
    QFETCH(int, how);
    QFETCH(QString, label);
    QFETCH(bool, barCleared);
    a->build({"a.mp3", "b.mp3"});
    a->load();
    a->music->resumeBreakMusic();
    a->clock.advance(6000);
    // The spy is attached after the start, so its single entry is the stop itself.
    QSignalSpy playing(a->music.get(), &BreakMusic::playingChanged);

    if (how == 0)
        a->music->stopBreakMusic(BreakMusic::StopBy::Hand);
    else if (how == 1)
        a->music->stopBreakMusicByHand();
    else
        a->music->stopPlaylist();
    QVERIFY(!a->player.isPlaying());
    QCOMPARE(playing.size(), 1);
    QCOMPARE(playing.first(), QVariantList{false});
    QCOMPARE(a->music->progressText(), label);
    // The other two stops keep the bar at 6000 ms.
    QCOMPARE(a->music->progressPosition(), barCleared ? 0 : 6000);
    // Stopped music has no tick: time goes by without a track change.
    a->clock.advance(2 * TrackMs);
    // Two full track lengths pass after the stop, yet a.mp3 is still the open file and marsses
    // still reads "0".
    QCOMPARE(a->playing(), "a.mp3");
    QCOMPARE(a->stored("marsses"), "0");
}

void TestBreakMusicAlone::volumesFollowEachOther()
{
    a->build({"a.mp3"});
    a->load();
    QSignalSpy text(a->music.get(), &BreakMusic::pageVolumeTextChanged);
    QSignalSpy page(a->music.get(), &BreakMusic::pageVolumeChanged);
    QSignalSpy breakVolume(a->music.get(), &BreakMusic::breakVolumeChanged);

    // The page's slider: its box, the break volume and the master volume.
    a->music->applyPlaylistVolume(35);
    QCOMPARE(text.last(), QVariantList{"35"});
    QCOMPARE(page.last(), QVariantList{35});
    QCOMPARE(breakVolume.last(), QVariantList{35});
    QCOMPARE(a->mixer.left, levelOf(35));
    QCOMPARE(a->stored("tmuzikses"), "35");

    // The break slider: the page's slider follows, its box does not.
    a->schedule->applyBreakMusicVolume(80);
    QCOMPARE(a->music->breakVolume(), 80);
    QCOMPARE(a->music->pageVolume(), 80);
    QCOMPARE(a->music->pageVolumeText(), "35");
    QCOMPARE(a->mixer.left, levelOf(80));
    QCOMPARE(a->stored("tmuzikses"), "80");

    // A box's text past the range is put back into it; a volume set
    // outside it is ignored.
    text.clear();
    a->music->storePlaylistVolume("150");
    // The box first takes the typed "150", then is put back to "100", and the break volume is
    // clamped to 100.
    QCOMPARE(QList<QVariantList>(text), (QList<QVariantList>{{"150"}, {"100"}}));
    QCOMPARE(a->music->breakVolume(), 100);
    breakVolume.clear();
    // Both out-of-range values are dropped without a signal, and the volume stays at 100.
    a->music->setBreakVolume(101);
    a->music->setBreakVolume(-1);
    QCOMPARE(breakVolume.size(), 0);
    QCOMPARE(a->music->breakVolume(), 100);
}

void TestBreakMusicAlone::switchesToggleAndAreStored()
{
    // ten5 starts on, so the toggle below turns it off.
    QVERIFY(a->folder.sql("UPDATE calmasuresi SET ten5 = 'True';"));
    a->build({"a.mp3"});
    a->load();
    QSignalSpy master(a->schedule.get(), &BreakSchedule::musicInBreaksChanged);
    QSignalSpy switches(a->schedule.get(), &BreakSchedule::musicAfterChanged);

    // The master switch goes from off to on, which is its only signal.
    a->schedule->toggleMusicInBreaks();
    a->schedule->toggleBreakMusic(5);
    a->schedule->toggleBreakMusic(11);
    // Break 12 gives no signal and writes nothing, so only breaks 5 and 11 are reported.
    a->schedule->toggleBreakMusic(12); // no such break
    QCOMPARE(QList<QVariantList>(master), QList<QVariantList>{{true}});
    QCOMPARE(QList<QVariantList>(switches), (QList<QVariantList>{{5, false}, {11, true}}));
    QCOMPARE(a->stored("muzikcalsin"), "True");
    QCOMPARE(a->stored("ten5"), "False");
    QCOMPARE(a->stored("ten11"), "True");
    QCOMPARE(a->stored("ten1"), "False");

    // A flag that cannot be stored throws; the switch stays as the user set it.
    QVERIFY(a->folder.sql("ALTER TABLE calmasuresi RENAME TO calmasuresi_gone;"));
    QVERIFY_THROWS_EXCEPTION(VelorinError, a->schedule->toggleBreakMusic(1));
    // The switch changes before the failed write throws, so it stays on in memory.
    QVERIFY(a->schedule->musicAfter(1));
}

void TestBreakMusicAlone::breakDecision_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("minute"); // when the exit bell started
    QTest::addColumn<QString>("slot");   // the break in the log; "" for no music
    // The master switch and break 1 are on. 09:10 is lesson 1's exit time on Monday.
    const QString on = "UPDATE calmasuresi SET muzikcalsin = 'True', ten1 = 'True';";
    QTest::newRow("break 1 on") << on << "09:10"
                                << "1dcikis";
    QTest::newRow("another minute") << on << "09:11"
                                    << "";
    QTest::newRow("master off") << "UPDATE calmasuresi SET ten1 = 'True';"
                                << "09:10"
                                << "";
    QTest::newRow("that break off") << "UPDATE calmasuresi SET muzikcalsin = 'True', ten2 = 'True';"
                                    << "09:10"
                                    << "";
    QTest::newRow("break 2 on") << "UPDATE calmasuresi SET muzikcalsin = 'True', ten2 = 'True';"
                                << "10:00"
                                << "2dcikis";
    // Lesson 12's exit is moved to 09:10 with ten11 on. Music must still not start, because no
    // break follows lesson 12.
    QTest::newRow("lesson 12 has no break")
        << "UPDATE calmasuresi SET muzikcalsin = 'True', ten11 = 'True';"
           "UPDATE gunler SET \"12dcikis\" = '09:10';"
        << "09:10"
        << "";
}

void TestBreakMusicAlone::breakDecision()
{
    QFETCH(QString, sql);
    QFETCH(QString, minute);
    QFETCH(QString, slot);
    QVERIFY(a->folder.sql(sql));
    a->build({"a.mp3", "b.mp3"});
    a->load();

    // The minute is passed as "HH:mm" text and matched against today's exit times.
    a->schedule->decideBreakMusic(minute);
    QCOMPARE(a->music->isPlaying(), !slot.isEmpty());
    QCOMPARE(a->player.isPlaying(), !slot.isEmpty());
    // Nothing stores an index here, so playback starts from the first entry, a.mp3.
    if (!slot.isEmpty())
        QCOMPARE(a->playing(), "a.mp3");
}

void TestBreakMusicAlone::boxStateSaysEachChangeOnce()
{
    a->build({"a.mp3"});
    // No load is run: the box starts with both parts enabled.
    QSignalSpy changes(a->schedule.get(), &BreakSchedule::boxStateChanged);
    QCOMPARE(a->schedule->boxState(), (BreakMusicBoxState{true, true}));
    // Setting the same value twice emits only once. That leaves three changes: break volume off,
    // stop off, stop on.
    a->schedule->setBreakVolumeEnabled(false);
    a->schedule->setBreakVolumeEnabled(false);
    a->schedule->setStopEnabled(false);
    QCOMPARE(a->schedule->boxState(), (BreakMusicBoxState{false, false}));
    a->schedule->setStopEnabled(true);
    QCOMPARE(a->schedule->boxState(), (BreakMusicBoxState{false, true}));
    QCOMPARE(changes.size(), 3);
}

QTEST_GUILESS_MAIN(TestBreakMusicAlone)
#include "TestBreakMusicAlone.moc"
