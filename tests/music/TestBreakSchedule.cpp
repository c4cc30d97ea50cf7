// The break decision after a lesson-exit bell, the switches that feed it, the
// break volume slider and "Müziği Durdur"; a break whose remembered entry
// cannot be played, and one whose sound output does not come back.

#include "EngineFixture.h"
#include "MusicLog.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

const QDate Monday(2024, 9, 9);

QDateTime at(const QTime &time)
{
    return QDateTime(Monday, time, Qt::UTC);
}

} // namespace

class TestBreakSchedule : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void breakDecision_data();
    void breakDecision();
    void breakDecisionWithMarssesNotANumber();
    void switches_data();
    void switches();
    void breakVolumeSlider_data();
    void breakVolumeSlider();
    void startupBreakVolume_data();
    void startupBreakVolume();
    void stopMusicButton();
    void rememberedEntryThatCannotPlay_data();
    void rememberedEntryThatCannotPlay();
    void outputNotBackBeforeTheNextBell();

private:
    std::unique_ptr<EngineFixture> f;
};

void TestBreakSchedule::init()
{
    // Monday's lesson 1 ends at 09:10, lesson 2 begins at 09:18.
    f = std::make_unique<EngineFixture>(at(QTime(9, 9, 58, 500)));
    QVERIFY(f->databaseReady);
}

void TestBreakSchedule::cleanup()
{
    f.reset();
}

void TestBreakSchedule::breakDecision_data()
{
    QTest::addColumn<QString>("sql");
    // "dispatch": the 09:10 exit bell rings by itself; "stop": and is stopped
    // after 5 s; "hand HH:mm": lesson 1's exit time is changed to HH:mm
    // during 09:10 and the exit bell is rung by hand.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("music");

    const QString on = "UPDATE calmasuresi SET muzikcalsin = 'True', ten1 = 'True';";
    QTest::newRow("break switched on") << on << "dispatch" << true;
    QTest::newRow("master switch off") << "UPDATE calmasuresi SET ten1 = 'True';"
                                       << "dispatch" << false;
    QTest::newRow("that break off, another on")
        << "UPDATE calmasuresi SET muzikcalsin = 'True', ten2 = 'True';"
        << "dispatch" << false;
    QTest::newRow("flag not exactly True")
        << "UPDATE calmasuresi SET muzikcalsin = 'True', ten1 = 'true';"
        << "dispatch" << false;
    QTest::newRow("lesson 12 never")
        << "UPDATE calmasuresi SET muzikcalsin = 'True', ten1 = 'True', ten2 = 'True', "
           "ten3 = 'True', ten4 = 'True', ten5 = 'True', ten6 = 'True', ten7 = 'True', "
           "ten8 = 'True', ten9 = 'True', ten10 = 'True', ten11 = 'True';"
           "UPDATE gunler SET \"1dcikis\" = 'xx:xx', \"12dcikis\" = '09:10';"
        << "dispatch" << false;
    QTest::newRow("two exit slots in the minute, both breaks on")
        << "UPDATE calmasuresi SET muzikcalsin = 'True', ten1 = 'True', ten2 = 'True';"
           "UPDATE gunler SET \"2dcikis\" = '09:10';"
        << "dispatch" << true;
    QTest::newRow("stopped bell") << on << "stop" << false;
    QTest::newRow("by hand at the exit time") << on << "hand 09:10" << true;
    QTest::newRow("by hand at another time") << on << "hand 08:00" << false;
}

void TestBreakSchedule::breakDecision()
{
    QFETCH(QString, sql);
    QFETCH(QString, how);
    QFETCH(bool, music);
    QVERIFY(f->folder.sql(sql));
    if (how.startsWith("hand"))
        QVERIFY(f->folder.sql("UPDATE gunler SET \"1dcikis\" = 'xx:xx';"));
    f->start();

    // A bell of the dispatch starts as the minute turns (its sound armed
    // just before), one by hand when its button is clicked.
    QDateTime start = at(QTime(9, 10));
    f->clock.advanceTo(at(QTime(9, 10, 0, 500)));
    if (how.startsWith("hand")) {
        QVERIFY(f->bellPlayer.log.isEmpty());
        QVERIFY(f->folder.sql(
            QStringLiteral("UPDATE gunler SET \"1dcikis\" = '%1';").arg(how.section(' ', 1))));
        f->store().selectDayRow(f->store().todayRow(), "Pazartesi");
        start = f->clock.now();
        f->engine().startBell(BellEngine::Bell::Exit);
    }
    QCOMPARE(EngineFixture::opens(f->bellPlayer), QStringList{"zil-cikis.mp3"});
    QCOMPARE(f->engine().exitBellMinute(), "09:10");
    if (how == "stop") {
        f->clock.advance(5000);
        f->engine().stopBell(BellEngine::Bell::Exit);
    }

    f->clock.advanceTo(at(QTime(9, 17, 0)));
    // Whatever follows, the entry a break would resume was made ready as
    // the bell started.
    const QStringList musicEvents = EngineFixture::events(f->musicPlayer, start);
    QCOMPARE(musicEvents.value(0), "0 prepare teneffus-1.mp3");
    if (music) {
        QCOMPARE(musicEvents.value(1), "15000 open teneffus-1.mp3");
        // Started once, however many breaks matched the minute.
        QCOMPARE(musicEvents.filter(QRegularExpression("^15000 open ")).size(), 1);
        QVERIFY(f->musicPlayer.isPlaying());
    } else {
        QCOMPARE(EngineFixture::opens(f->musicPlayer), QStringList());
    }
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBreakSchedule::breakDecisionWithMarssesNotANumber()
{
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET muzikcalsin = 'True', ten1 = 'True', "
                          "marsses = 'x';"));
    f->start();
    const QString notANumber = "'x' is not a valid integer value";
    QCOMPARE(f->messages.errors, QStringList{notANumber}); // the load's playlist entry
    f->messages.errors.clear();

    f->clock.advanceTo(at(QTime(9, 10, 0, 500)));
    const QDateTime start = at(QTime(9, 10));
    QCOMPARE(EngineFixture::opens(f->bellPlayer), QStringList{"zil-cikis.mp3"});
    f->clock.advanceTo(at(QTime(9, 17, 0)));
    // The exit bell ended at its time; the failed decision is told once and
    // plays nothing.
    QCOMPARE(EngineFixture::events(f->bellPlayer, start).filter(" stop ").value(0),
             "15000 stop zil-cikis.mp3");
    QCOMPARE(f->messages.errors, QStringList{notANumber});
    QVERIFY(f->musicPlayer.log.isEmpty()); // nor could it prepare an entry
    QVERIFY(!f->music().isTickActive());
    QVERIFY(f->schedule().boxState().stopEnabled);
    QVERIFY(f->schedule().boxState().volumeEnabled);

    // The next bell rings as usual.
    f->clock.advanceTo(at(QTime(9, 18, 30)));
    QCOMPARE(EngineFixture::opens(f->bellPlayer).value(1), "zil-ogrenci.mp3");
    QCOMPARE(f->messages.errors, QStringList{notANumber});
}

void TestBreakSchedule::switches_data()
{
    QTest::addColumn<int>("k"); // the break, 0 for the master switch
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("stored");
    QTest::newRow("master on") << 0 << "muzikcalsin"
                               << "True";
    QTest::newRow("master off") << 0 << "muzikcalsin"
                                << "False";
    QTest::newRow("break 1 on") << 1 << "ten1"
                                << "True";
    QTest::newRow("break 6 lower case") << 6 << "ten6"
                                        << "true";
    QTest::newRow("break 11 empty") << 11 << "ten11"
                                    << "";
}

void TestBreakSchedule::switches()
{
    QFETCH(int, k);
    QFETCH(QString, flag);
    QFETCH(QString, stored);
    QVERIFY(f->folder.sql(QStringLiteral("UPDATE calmasuresi SET %1 = '%2';").arg(flag, stored)));
    f->start();
    BreakSchedule &schedule = f->schedule();
    const auto isOn = [&] { return k == 0 ? schedule.musicInBreaks() : schedule.musicAfter(k); };
    const auto toggle = [&] {
        if (k == 0)
            schedule.toggleMusicInBreaks();
        else
            schedule.toggleBreakMusic(k);
    };
    const bool on = stored == "True";
    QCOMPARE(isOn(), on);

    toggle();
    QCOMPARE(isOn(), !on);
    QCOMPARE(f->storedSetting(flag), on ? "False" : "True");
    toggle();
    QCOMPARE(isOn(), on);
    QCOMPARE(f->storedSetting(flag), on ? "True" : "False");
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBreakSchedule::breakVolumeSlider_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("70") << 70;
    QTest::newRow("0") << 0;
    QTest::newRow("100") << 100;
}

void TestBreakSchedule::breakVolumeSlider()
{
    QFETCH(int, value);
    f->start();
    f->music().setPageVolume(30);
    f->music().playPlaylistNow(); // music plays at the break volume, 60
    QVERIFY(f->musicPlayer.isPlaying());
    QCOMPARE(f->mixer.left, levelOf(60));

    f->schedule().applyBreakMusicVolume(value);
    // Stored at once, 0 included.
    QCOMPARE(f->storedSetting("tmuzikses"), QString::number(value));
    // Silence leaves the master volume and the page slider alone; any other
    // value sets both at once.
    QCOMPARE(f->mixer.left, levelOf(value == 0 ? 60 : value));
    QCOMPARE(f->music().pageVolume(), value == 0 ? 30 : value);
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBreakSchedule::startupBreakVolume_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("slider");
    QTest::newRow("40") << "40" << 40;
    // The break-music page's volume box, filled earlier in the load, limits
    // the stored number to 100 and stores it back; the slider takes that.
    QTest::newRow("out of range") << "150" << 100;
}

void TestBreakSchedule::startupBreakVolume()
{
    QFETCH(QString, stored);
    QFETCH(int, slider);
    QVERIFY(f->folder.sql(QStringLiteral("UPDATE calmasuresi SET tmuzikses = '%1';").arg(stored)));
    f->start();
    QCOMPARE(f->music().breakVolume(), slider);
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBreakSchedule::stopMusicButton()
{
    f->start();
    f->clock.advanceTo(at(QTime(9, 10, 20))); // after the 09:10 exit bell
    f->music().playPlaylistNow();
    f->clock.advance(3500);
    const int bar = f->music().progressPosition();
    QVERIFY(bar > 0);
    QCOMPARE(f->music().progressText(), " % 1");

    f->music().stopBreakMusicByHand(); // "Müziği Durdur"
    QVERIFY(!f->musicPlayer.isPlaying());
    QVERIFY(!f->music().isTickActive());
    QCOMPARE(f->storedSetting("marsses"), "0");
    QCOMPARE(f->music().progressText(), "Velorin");
    QCOMPARE(f->music().progressPosition(), bar); // the bar is left as it is

    // While a bell plays the button and the break slider are out of reach.
    QSignalSpy boxChanges(&f->schedule(), &BreakSchedule::boxStateChanged);
    f->engine().startBell(BellEngine::Bell::Student);
    QCOMPARE(f->schedule().boxState(), (BreakMusicBoxState{false, false}));
    f->clock.advance(10000);
    QCOMPARE(f->schedule().boxState(), (BreakMusicBoxState{true, true}));
    QCOMPARE(boxChanges.size(), 4);
}

void TestBreakSchedule::rememberedEntryThatCannotPlay_data()
{
    QTest::addColumn<bool>("late");  // the file opens and its decoder fails just after
    QTest::addColumn<bool>("every"); // every entry is such a file
    QTest::newRow("cannot open") << false << false;
    QTest::newRow("fails late") << true << false;
    QTest::newRow("none opens") << false << true;
    QTest::newRow("all fail late") << true << true;
}

void TestBreakSchedule::rememberedEntryThatCannotPlay()
{
    QFETCH(bool, late);
    QFETCH(bool, every);
    const QString decoderError = "Bu dosyayı okuyabilen bir çözücü yok";
    const QStringList names{"teneffus-1.mp3", "bozuk.mp3", "teneffus-2.mp3"};
    QStringList bad{"bozuk.mp3"};
    if (every)
        bad = names;
    QStringList playlist;
    for (const QString &name : names) {
        playlist << f->sound(name);
        if (!bad.contains(name))
            continue;
        if (late)
            f->musicPlayer.addFile(f->sound(name), 60000);
        else
            f->musicPlayer.removeFile(f->sound(name));
    }
    f->writePlaylist(playlist);
    QVERIFY(f->folder.sql(
        "UPDATE calmasuresi SET muzikcalsin = 'True', ten1 = 'True', marsses = '1';"));
    f->start();

    f->clock.advanceTo(at(QTime(9, 10, 15, 100))); // the 15 s exit bell has ended
    for (int i = 0; i <= names.size() && late && f->musicPlayer.isOpen() &&
                    bad.contains(QFileInfo(f->musicPlayer.openFile()).fileName());
         ++i)
        f->musicPlayer.failLate(decoderError);
    f->clock.advanceTo(at(QTime(9, 17)));

    QStringList log;
    const QStringList skipped =
        every ? QStringList{"bozuk.mp3", "teneffus-2.mp3", "teneffus-1.mp3"} : bad;
    for (const QString &name : skipped)
        log << "break music entry skipped\t1dcikis\t" + name + '\t' +
                   (late ? decoderError : "Dosya açılamadı: " + f->sound(name));
    if (every)
        log << "break music end\t1dcikis\t-\tno entry of the playlist can be played";
    QCOMPARE(breakMusicLogBeyondStart(f->folder), log);
    QCOMPARE(f->music().isTickActive(), !every);
    QCOMPARE(f->musicPlayer.isPlaying(), !every);
    if (!every) {
        QCOMPARE(QFileInfo(f->musicPlayer.openFile()).fileName(), "teneffus-2.mp3");
        QCOMPARE(f->storedSetting("marsses"), "2");
    }
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBreakSchedule::outputNotBackBeforeTheNextBell()
{
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET muzikcalsin = 'True', ten1 = 'True';"));
    f->start();
    f->clock.advanceTo(at(QTime(9, 12)));
    QVERIFY(f->music().isTickActive());
    const QString gone = "Ses sunucusuyla bağlantı kesildi";
    f->musicPlayer.setHeardAtOnce(false);
    f->musicPlayer.loseOutput(gone);
    f->clock.advanceTo(at(QTime(9, 17, 59)));
    // Waiting all along, the playlist going on by the clock: nothing was
    // skipped, nothing stopped.
    QVERIFY(f->music().isTickActive());
    QVERIFY(f->music().isWaitingForOutput());
    QCOMPARE(EngineFixture::opens(f->musicPlayer),
             (QStringList{"teneffus-1.mp3", "teneffus-2.mp3", "teneffus-1.mp3"}));

    f->clock.advanceTo(at(QTime(9, 18, 1)));
    QVERIFY(!f->music().isTickActive());
    QCOMPARE(EngineFixture::opens(f->bellPlayer).value(1), "zil-ogrenci.mp3");
    const QStringList log = breakMusicLog(f->folder);
    QCOMPARE(log.filter(QRegularExpression("^break music (output lost|not resumed|resumed)\t")),
             (QStringList{"break music output lost\t1dcikis\tteneffus-1.mp3\t" + gone,
                          "break music not resumed\t1dcikis\tteneffus-1.mp3\t" + gone}));
    QVERIFY(log.last().startsWith("break music end\t")); // the bell stopped it, after
    QCOMPARE(f->messages.errors, QStringList());
}

QTEST_GUILESS_MAIN(TestBreakSchedule)
#include "TestBreakSchedule.moc"
