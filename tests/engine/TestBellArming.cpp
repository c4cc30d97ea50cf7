// A bell is heard on its minute's boundary: prepared in the last seconds of
// the minute before, armed on the player shortly before the boundary, and
// taken over by the dispatch at the minute. What keeps a minute from ringing
// in those seconds keeps the armed sound from ringing too; what follows a
// bell is made ready while it rings; a stalled program does not lengthen a
// bell.

#include "../ceremony/CeremonyFixture.h"

#include "schedule/Timetable.h"
#include "store/Schema.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <functional>

namespace {

const QDate Monday(2024, 9, 9);

QDateTime at(const QTime &time)
{
    return QDateTime(Monday, time, Qt::UTC);
}

const QDateTime Boundary = at(QTime(10, 40));
const QDateTime ArmedAt = Boundary.addMSecs(-BellEngine::ArmLeadMs);
// What a player says when the sound output fails after it took a sound.
const QString OutputGone = QStringLiteral("Ses çıkışı yanıt vermedi");

// The player's events from t0 on as "<ms after the boundary> <what> <file
// name>", with the target of a playAt as "@<ms after the boundary>".
QStringList eventsSince(const FakeMediaPlayer &player, const QDateTime &t0)
{
    QStringList out;
    for (const auto &e : player.log) {
        if (e.when < t0)
            continue;
        QString line = QStringLiteral("%1 %2").arg(Boundary.msecsTo(e.when)).arg(e.what);
        if (!e.file.isEmpty())
            line += ' ' + QFileInfo(e.file).fileName();
        if (e.target.isValid())
            line += QStringLiteral(" @%1").arg(Boundary.msecsTo(e.target));
        out << line;
    }
    return out;
}

QString sql(const QStringList &slotTexts)
{
    QString out;
    for (const QString &s : slotTexts)
        out += QStringLiteral("UPDATE gunler SET \"%1\" = '%2' WHERE gunler = 'Pazartesi';")
                   .arg(s.section('=', 0, 0), s.section('=', 1));
    return out;
}

} // namespace

class TestBellArming : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { f.reset(); }

    void armedBeforeTheBoundaryAndTakenOver_data();
    void armedBeforeTheBoundaryAndTakenOver();
    void severalSlotsArmAndPlayOnlyTheLast();
    void musicKeepsItsLoudnessUntilTheBell_data();
    void musicKeepsItsLoudnessUntilTheBell();
    void armedBellThatMustNotRing_data();
    void armedBellThatMustNotRing();
    void eventThatTakesThePlayerEndsTheArmedSound_data();
    void eventThatTakesThePlayerEndsTheArmedSound();
    void timetableSavedWithAnotherBellArmsThatOne();
    void bellEndingAsTheNextIsArmedLeavesThePlayerToIt();
    void stallDoesNotLengthenTheBell();
    void clockChangeWhileABellRings_data();
    void clockChangeWhileABellRings();
    void playerHaltsTheBellAtItsDuration_data();
    void playerHaltsTheBellAtItsDuration();
    void bellSoundFailingLate();
    void armedSoundFailingLateIsLeftToTheDispatch();
    void breakMusicFailingLateGoesOnWithTheNextEntry();
    void ceremonySoundFailingLate_data();
    void ceremonySoundFailingLate();
    void loadingPlayersAreWaitedFor();

private:
    QStringList logOfMinute(const QString &minute) const;
    void type(int lesson, Schema::BellKind kind, const QString &text)
    {
        f->shell->timetable().setTime(lesson, kind, text);
    }
    std::unique_ptr<CeremonyFixture> f;
};

void TestBellArming::init()
{
    f = std::make_unique<CeremonyFixture>(at(QTime(10, 39, 50, 300)));
    QVERIFY(f->databaseReady);
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET ogrgirses = '70', ogretgirses = '75', "
                          "derscikisses = '85', muzikcalsin = 'True', ten3 = 'True';"));
}

// The bell log's lines of a minute as "what<TAB>slot<TAB>outcome".
QStringList TestBellArming::logOfMinute(const QString &minute) const
{
    QFile file(f->folder.file("velorin.log"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList out;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList p = line.split('\t');
        if (p.size() == 5 && p[0].contains('T' + minute))
            out << p[1] + '\t' + p[2] + '\t' + p[4];
    }
    return out;
}

void TestBellArming::armedBeforeTheBoundaryAndTakenOver_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("announcement"); // prepared as the bell starts
    QTest::addColumn<QString>("music");        // the break music prepared
    QTest::addColumn<QString>("bellName");
    QTest::addColumn<int>("seconds"); // its duration as shipped

    // The student volume box reads 70, as stored.
    QTest::newRow("assembly") << "toplanma"
                              << "zil-ogrenci.mp3" << 70 << ""
                              << ""
                              << "assembly bell" << 10;
    QTest::newRow("student") << "2dogrenci"
                             << "zil-ogrenci.mp3" << 70 << "anons1.mp3"
                             << ""
                             << "student bell" << 10;
    QTest::newRow("teacher") << "2dogretmen"
                             << "zil-ogretmen.mp3" << 75 << "anons2.mp3"
                             << ""
                             << "teacher bell" << 10;
    QTest::newRow("exit") << "3dcikis"
                          << "zil-cikis.mp3" << 85 << ""
                          << "teneffus-1.mp3"
                          << "exit bell" << 15;
}

void TestBellArming::armedBeforeTheBoundaryAndTakenOver()
{
    QFETCH(QString, slot);
    QFETCH(QString, file);
    QFETCH(int, volume);
    QFETCH(QString, announcement);
    QFETCH(QString, music);
    QFETCH(QString, bellName);
    QFETCH(int, seconds);
    QVERIFY(f->folder.sql(sql({slot + "=10:40"})));
    f->start();
    f->mixer.muted = true;

    // Nothing before second 55; prepared then, and only then.
    f->clock.advanceTo(Boundary.addMSecs(-5001));
    QVERIFY(f->bellPlayer.log.isEmpty());
    f->clock.advanceTo(ArmedAt.addMSecs(-1));
    QCOMPARE(eventsSince(f->bellPlayer, at(QTime(10, 39))), QStringList{"-5000 prepare " + file});
    QVERIFY(f->mixer.muted);

    // Armed: opened, and set to start on the boundary; the volume and the
    // unmuting wait for the boundary.
    const unsigned before = f->mixer.left;
    QVERIFY(before != levelOf(volume));
    f->clock.advanceTo(ArmedAt);
    QCOMPARE(eventsSince(f->bellPlayer, ArmedAt),
             (QStringList{"-200 open " + file, "-200 playAt " + file + " @0"}));
    f->clock.advanceTo(Boundary.addMSecs(-1));
    QCOMPARE(f->bellPlayer.position(), 0);
    QVERIFY(f->mixer.muted);
    QCOMPARE(f->mixer.left, before);

    // The dispatch takes it over: no second open, and what follows is made ready.
    QSignalSpy started(&f->engine(), &BellEngine::bellStarted);
    f->clock.advanceTo(Boundary.addMSecs(500));
    QCOMPARE(started.size(), 1);
    QStringList atMinute;
    if (!announcement.isEmpty())
        atMinute << "0 prepare " + announcement;
    QCOMPARE(eventsSince(f->bellPlayer, Boundary), atMinute);
    QCOMPARE(f->bellPlayer.position(), 500);
    QCOMPARE(f->musicPlayer.preparedPath(), music.isEmpty() ? QString() : f->sound(music));
    QCOMPARE(logOfMinute("10:40:00"), QStringList{bellName + " start\t" + slot + "\tok"});
    QCOMPARE(f->messages.errors, QStringList());
    QVERIFY(!f->mixer.muted);
    QCOMPARE(f->mixer.left, levelOf(volume));

    // It ends after its duration, counted from the minute.
    f->clock.advanceTo(Boundary.addSecs(seconds));
    QCOMPARE(eventsSince(f->bellPlayer, Boundary.addSecs(seconds)).value(0),
             QString("%1 stop %2").arg(seconds * 1000).arg(file));
}

void TestBellArming::severalSlotsArmAndPlayOnlyTheLast()
{
    QVERIFY(f->folder.sql(
        sql({"toplanma=10:40", "2dogrenci=10:40", "2dogretmen=10:40", "2dcikis=10:40"})));
    f->start();
    QSignalSpy started(&f->engine(), &BellEngine::bellStarted);
    f->clock.advanceTo(Boundary.addMSecs(500));

    QCOMPARE(eventsSince(f->bellPlayer, at(QTime(10, 39))),
             (QStringList{"-5000 prepare zil-cikis.mp3", "-200 open zil-cikis.mp3",
                          "-200 playAt zil-cikis.mp3 @0"}));
    // Every bell of the minute did its bookkeeping; the last one is the one heard.
    QCOMPARE(started.size(), 4);
    const QString replaced = "replaced by a later bell of this minute";
    QCOMPARE(logOfMinute("10:40:00"), (QStringList{"assembly bell start\ttoplanma\t" + replaced,
                                                   "student bell start\t2dogrenci\t" + replaced,
                                                   "teacher bell start\t2dogretmen\t" + replaced,
                                                   "exit bell start\t2dcikis\tok"}));
    QVERIFY(f->engine().isCounting(BellEngine::Bell::Exit));
    QCOMPARE(f->engine().exitBellMinute(), QString("10:40"));
    QCOMPARE(f->mixer.left, levelOf(85));
}

void TestBellArming::musicKeepsItsLoudnessUntilTheBell_data()
{
    QTest::addColumn<bool>("mutedByHand");
    QTest::newRow("music at 30 %, the bell at 90 %") << false;
    QTest::newRow("music muted by hand") << true;
}

// The break after the 10:40 exit bell plays at 30 % until the student bell
// of 10:41, armed 200 ms before it at 90 %: the level changes on the
// boundary, not at the arming, and a mute key pressed during the break is
// undone on the boundary too.
void TestBellArming::musicKeepsItsLoudnessUntilTheBell()
{
    QFETCH(bool, mutedByHand);
    QVERIFY(f->folder.sql(sql({"3dcikis=10:40", "2dogrenci=10:41"}) +
                          "UPDATE calmasuresi SET tmuzikses = '30', ogrgirses = '90';"));
    f->start();
    f->clock.advanceTo(Boundary.addSecs(16));
    QVERIFY(f->music().isTickActive());
    QCOMPARE(f->mixer.left, levelOf(30));
    if (mutedByHand)
        f->mixer.muted = true;
    const QDateTime nextBoundary = Boundary.addSecs(60);
    const QDateTime musicFrom = f->clock.now();

    f->clock.advanceTo(nextBoundary.addMSecs(-1));
    QVERIFY(f->engine().isBellArmed());
    QCOMPARE(f->mixer.left, levelOf(30));
    QCOMPARE(f->mixer.muted, mutedByHand);
    f->clock.advanceTo(nextBoundary.addMSecs(500));
    QCOMPARE(f->mixer.left, levelOf(90));
    QVERIFY(!f->mixer.muted);

    // Every write since: the bell's level and the unmuting, on the boundary.
    QStringList writes;
    for (const auto &w : f->mixer.writesLog) {
        if (w.when >= musicFrom)
            writes << QString("%1 level %2").arg(nextBoundary.msecsTo(w.when)).arg(w.level);
    }
    for (const auto &m : f->mixer.muteLog) {
        if (m.when >= musicFrom)
            writes << QString("%1 mute %2").arg(nextBoundary.msecsTo(m.when)).arg(m.mute ? 1 : 0);
    }
    QVERIFY(!writes.isEmpty());
    for (const QString &w : writes)
        QVERIFY2(w == QString("0 level %1").arg(levelOf(90)) || w == "0 mute 0", qPrintable(w));
}

void TestBellArming::armedBellThatMustNotRing_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("armed"); // the event comes after the arming, else between 55 and it
    QTest::newRow("broadcast stopped, armed") << "broadcast" << true;
    QTest::newRow("broadcast stopped, prepared") << "broadcast" << false;
    QTest::newRow("slot cleared and saved, armed") << "save" << true;
    QTest::newRow("slot cleared and saved, prepared") << "save" << false;
}

void TestBellArming::armedBellThatMustNotRing()
{
    QFETCH(QString, event);
    QFETCH(bool, armed);
    QVERIFY(f->folder.sql(sql({"3dcikis=10:40"})));
    f->start();
    f->mixer.muted = true;
    f->clock.advanceTo(armed ? ArmedAt.addMSecs(100) : Boundary.addMSecs(-2000));
    QCOMPARE(f->engine().isBellArmed(), armed);
    const int writes = f->mixer.writes;

    if (event == "broadcast") {
        f->broadcast().setBroadcastStopped(true);
    } else {
        f->shell->timetable().showToday(); // as opening the page does
        type(3, Schema::BellKind::LessonExit, "xx:xx");
        f->shell->timetable().saveEditedDay();
    }
    f->clock.advanceTo(Boundary.addSecs(30));

    QVERIFY(!f->bellPlayer.isPlaying());
    QVERIFY(!f->engine().isCounting(BellEngine::Bell::Exit));
    for (const auto &e : f->bellPlayer.log)
        QVERIFY2(e.what != "play", "nothing is played after the arming");
    const QStringList stoppedArmed{"-200 open zil-cikis.mp3", "-200 playAt zil-cikis.mp3 @0",
                                   "-100 stop zil-cikis.mp3", "-100 close zil-cikis.mp3"};
    QCOMPARE(eventsSince(f->bellPlayer, Boundary.addMSecs(-2000)),
             armed ? stoppedArmed : QStringList());
    QCOMPARE(logOfMinute("10:40"), QStringList());
    // Nor does its volume come on the boundary.
    QCOMPARE(f->mixer.writes, writes);
    QVERIFY(f->mixer.muted);
}

void TestBellArming::eventThatTakesThePlayerEndsTheArmedSound_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("beforeTheMinute"); // after the arming
    QTest::addColumn<QStringList>("atTheMinute");
    const QStringList rung{"0 open zil-cikis.mp3", "0 play zil-cikis.mp3"};
    // A bell started by hand at 10:39:50 still rings when the exit bell is
    // armed; its stop button stops the player, armed sound and all.
    QTest::newRow("stop button") << "studentBellStopButton"
                                 << QStringList{"-100 stop zil-cikis.mp3",
                                                "-100 close zil-cikis.mp3"}
                                 << rung;
    QTest::newRow("ceremony") << "anthemStartButton"
                              << QStringList{"-100 stop zil-cikis.mp3", "-100 close zil-cikis.mp3",
                                             "-100 open İstiklal Marşı.mp3",
                                             "-100 play İstiklal Marşı.mp3"}
                              << QStringList{"0 close İstiklal Marşı.mp3"} + rung;
}

void TestBellArming::eventThatTakesThePlayerEndsTheArmedSound()
{
    // The minute still rings its bell, as a bell minute always cuts a
    // ceremony: the dispatch opens it itself, since what was armed is gone.
    QFETCH(QString, event);
    QFETCH(QStringList, beforeTheMinute);
    QFETCH(QStringList, atTheMinute);
    QVERIFY(f->folder.sql(sql({"3dcikis=10:40"})));
    f->start();
    f->engine().startBell(BellEngine::Bell::Student);
    f->clock.advanceTo(ArmedAt.addMSecs(100));
    QVERIFY(f->engine().isBellArmed());
    if (event == QLatin1String("studentBellStopButton"))
        f->engine().stopBell(BellEngine::Bell::Student);
    else
        f->ceremonies().startAnthem();
    QVERIFY(!f->engine().isBellArmed());
    QVERIFY(!f->mixer.timedChannels);
    QVERIFY(!f->mixer.timedMute);
    f->clock.advanceTo(Boundary.addMSecs(-1));
    QCOMPARE(eventsSince(f->bellPlayer, ArmedAt.addMSecs(1)), beforeTheMinute);
    QVERIFY(f->bellPlayer.openFile() != f->sound("zil-cikis.mp3"));

    f->clock.advanceTo(Boundary.addMSecs(500));
    QCOMPARE(eventsSince(f->bellPlayer, Boundary), atTheMinute);
    QCOMPARE(logOfMinute("10:40:00"), QStringList{"exit bell start\t3dcikis\tok"});
    QVERIFY(!f->ceremonies().running());
}

void TestBellArming::timetableSavedWithAnotherBellArmsThatOne()
{
    QVERIFY(f->folder.sql(sql({"3dcikis=10:40"})));
    f->start();
    f->clock.advanceTo(ArmedAt.addMSecs(100));
    f->shell->timetable().showToday();
    type(3, Schema::BellKind::LessonExit, "xx:xx");
    type(4, Schema::BellKind::TeacherEntry, "10:40");
    f->shell->timetable().saveEditedDay();
    f->clock.advanceTo(Boundary.addMSecs(500));

    QCOMPARE(eventsSince(f->bellPlayer, ArmedAt.addMSecs(1)),
             (QStringList{"-100 stop zil-cikis.mp3", "-100 close zil-cikis.mp3",
                          "-100 prepare zil-ogretmen.mp3", "-100 open zil-ogretmen.mp3",
                          "-100 playAt zil-ogretmen.mp3 @0", "0 prepare anons2.mp3"}));
    QCOMPARE(logOfMinute("10:40:00"), QStringList{"teacher bell start\t4dogretmen\tok"});
}

void TestBellArming::bellEndingAsTheNextIsArmedLeavesThePlayerToIt()
{
    // A 9 s student bell by hand at 10:39:50.9 ends just after the exit
    // bell of 10:40 is armed: its end neither stops the armed sound nor
    // opens its announcement over it.
    QVERIFY(f->folder.sql(sql({"3dcikis=10:40"}) + "UPDATE calmasuresi SET ogrgiris = '9';"));
    f->start();
    f->clock.advanceTo(at(QTime(10, 39, 50, 900)));
    f->engine().startBell(BellEngine::Bell::Student);
    f->clock.advanceTo(Boundary.addMSecs(500));

    QCOMPARE(eventsSince(f->bellPlayer, ArmedAt),
             (QStringList{"-200 close zil-ogrenci.mp3", "-200 open zil-cikis.mp3",
                          "-200 playAt zil-cikis.mp3 @0"}));
    QCOMPARE(f->bellPlayer.position(), 500);
    QCOMPARE(logOfMinute("10:39:59"), QStringList{"student bell end\thand\tok"});
}

void TestBellArming::playerHaltsTheBellAtItsDuration_data()
{
    QTest::addColumn<bool>("byHand");
    QTest::addColumn<QString>("seconds"); // the student bell's duration box
    QTest::addColumn<qint64>("playLengthMs");
    QTest::newRow("armed for its minute") << false << "10" << qint64(10000);
    QTest::newRow("started by hand") << true << "10" << qint64(10000);
    QTest::newRow("plays on until stopped") << false << "0" << qint64(0);
    QTest::newRow("duration not a number") << true << "on" << qint64(0);
}

// The player is told the bell's duration, so that it halts the sound timed
// from its first sample; the announcement after it plays whole.
void TestBellArming::playerHaltsTheBellAtItsDuration()
{
    QFETCH(bool, byHand);
    QFETCH(QString, seconds);
    QFETCH(qint64, playLengthMs);
    QVERIFY(f->folder.sql(sql(byHand ? QStringList() : QStringList{"2dogrenci=10:40"}) +
                          QStringLiteral("UPDATE calmasuresi SET ogrgiris = '%1';").arg(seconds)));
    f->start();
    const QDateTime rung = byHand ? f->clock.now() : Boundary;
    if (byHand)
        f->engine().startBell(BellEngine::Bell::Student);
    f->clock.advanceTo(rung.addSecs(11));
    QStringList starts;
    for (const auto &e : f->bellPlayer.log) {
        if (e.what == "play" || e.what == "playAt")
            starts << QStringLiteral("%1 %2 %3")
                          .arg(e.what, QFileInfo(e.file).fileName())
                          .arg(e.playLengthMs);
    }
    const QString bell =
        QStringLiteral("%1 zil-ogrenci.mp3 %2").arg(byHand ? "play" : "playAt").arg(playLengthMs);
    QCOMPARE(starts.value(0), bell);
    if (playLengthMs > 0)
        QCOMPARE(starts.value(1), QStringLiteral("play anons1.mp3 0"));
}

void TestBellArming::stallDoesNotLengthenTheBell()
{
    // The program is held up for 4.5 s of a 10 s bell: one late tick, no
    // burst, and the bell still ends 10 s after it began.
    f->start();
    f->clock.advanceTo(at(QTime(10, 41, 0, 300)));
    QVERIFY(f->engine().isCounting(BellEngine::Bell::Student) == false);
    f->engine().startBell(BellEngine::Bell::Student);
    const QDateTime t0 = f->clock.now();
    f->clock.advance(3000);
    QCOMPARE(f->engine().bellSecondCounter(), 3);

    QList<int> counts;
    QObject counter;
    connect(&f->engine(), &BellEngine::bellEnded, &counter, [&] { counts << -1; });
    f->clock.stall(4500);
    QCOMPARE(f->engine().bellSecondCounter(), 7);
    f->clock.advance(999);
    QCOMPARE(f->engine().bellSecondCounter(), 8);
    f->clock.advanceTo(t0.addMSecs(9999));
    QVERIFY(counts.isEmpty());
    f->clock.advance(1);
    QCOMPARE(counts, QList<int>{-1});
    QCOMPARE(eventsSince(f->bellPlayer, t0).filter(" stop "),
             QStringList{QString("%1 stop zil-ogrenci.mp3").arg(Boundary.msecsTo(t0) + 10000)});
}

using ClockChange = std::function<void(FakeClock &)>;
Q_DECLARE_METATYPE(ClockChange)

// The student bell of 10:40 (10 s) rings; at `changeAt` ms after its minute
// began the clock changes. The bell sound's events, by the moment as ms after
// the minute began: one start, and the bell heard for its whole length of
// time, unless the clock went back far enough for its minute to come again.
void TestBellArming::clockChangeWhileABellRings_data()
{
    QTest::addColumn<qint64>("changeAt");
    QTest::addColumn<ClockChange>("change");
    QTest::addColumn<QString>("slotTime");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("starts"); // start lines in the bell log

    const auto step = [](qint64 ms) {
        return ClockChange([ms](FakeClock &c) { c.setNow(c.now().addMSecs(ms)); });
    };
    const auto toIstanbul = ClockChange(
        [](FakeClock &c) { c.setZone(QTimeZone(QByteArrayLiteral("Europe/Istanbul"))); });
    const QStringList once{"-200 open zil-ogrenci.mp3", "-200 playAt zil-ogrenci.mp3 @0",
                           "10000 stop zil-ogrenci.mp3"};
    // The sound is stopped 10 s after it began, wherever the clock is then.
    const auto endingAt = [](qint64 ms) {
        return QStringList{"-200 open zil-ogrenci.mp3", "-200 playAt zil-ogrenci.mp3 @0",
                           QString("%1 stop zil-ogrenci.mp3").arg(ms)};
    };
    QTest::newRow("nothing changes") << qint64(1500) << step(0) << "10:40" << once << 1;
    QTest::newRow("3 s back, 1.5 s in")
        << qint64(1500) << step(-3000) << "10:40" << endingAt(7000) << 1;
    QTest::newRow("1 s back, 0.5 s in")
        << qint64(500) << step(-1000) << "10:40" << endingAt(9000) << 1;
    QTest::newRow("30 s forward, 2 s in")
        << qint64(2000) << step(30000) << "10:40" << endingAt(40000) << 1;
    // Back to more than a minute before its minute: it rings again when its
    // minute comes, after the first has rung its length.
    QTest::newRow("70 s back, 1.5 s in")
        << qint64(1500) << step(-70000) << "10:40"
        << endingAt(-60000) + QStringList{"-200 open zil-ogrenci.mp3",
                                          "-200 playAt zil-ogrenci.mp3 @0",
                                          "10000 stop zil-ogrenci.mp3"}
        << 2;
    // The zone moves 3 h on: 13:40 begins on the fixture's 10:40 (UTC). Changed
    // inside that minute, the bell rings at once; before it, on its boundary.
    // The alarm hears of the new zone at once, the one-second ticks see it
    // at the next second.
    const qint64 seen = qEnvironmentVariableIsSet("VELORIN_CLOCK_ON_ALARM") ? 10000 : 11000;
    QTest::newRow("time zone changed 10 s into the bell's minute")
        << qint64(10000) << toIstanbul << "13:40"
        << QStringList{QString("%1 open zil-ogrenci.mp3").arg(seen),
                       QString("%1 play zil-ogrenci.mp3").arg(seen),
                       QString("%1 stop zil-ogrenci.mp3").arg(seen + 10000)}
        << 1;
    QTest::newRow("time zone changed 40 s before the bell's minute")
        << qint64(-40000) << toIstanbul << "13:40" << once << 1;
}

void TestBellArming::clockChangeWhileABellRings()
{
    QFETCH(qint64, changeAt);
    QFETCH(ClockChange, change);
    QFETCH(QString, slotTime);
    QFETCH(QStringList, events);
    QFETCH(int, starts);
    QVERIFY(f->folder.sql(sql({"2dogrenci=" + slotTime})));
    // The fixture starts at 10:39:50.3, 9.7 s before the minute.
    f->start();
    f->clock.advance(9700 + changeAt);
    change(f->clock);
    f->clock.advance(90000 - changeAt);

    QStringList heard;
    for (const QString &e : eventsSince(f->bellPlayer, at(QTime(0, 0)))) {
        if (e.contains("zil-ogrenci.mp3") && !e.contains(" prepare ") && !e.contains(" close "))
            heard << e;
    }
    QCOMPARE(heard, events);
    QFile file(f->folder.file("velorin.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()).count("\tstudent bell start\t"), starts);
}

void TestBellArming::bellSoundFailingLate()
{
    QVERIFY(f->folder.sql(sql({"3dcikis=10:40"})));
    f->start();
    f->clock.advanceTo(Boundary.addMSecs(2000));
    f->bellPlayer.failLate(OutputGone);
    // Shown once without waiting, and written to the log with its slot.
    QCOMPARE(f->messages.reports, QStringList{OutputGone});
    QCOMPARE(f->messages.notices, QStringList());
    QCOMPARE(logOfMinute("10:40:02"),
             QStringList{"exit bell sound failed\t3dcikis\t" + OutputGone});
    // The bell counts on and hands over to the break music as usual.
    f->clock.advanceTo(Boundary.addSecs(16));
    QVERIFY(f->music().isTickActive());
}

void TestBellArming::armedSoundFailingLateIsLeftToTheDispatch()
{
    // Before its minute nothing is reported: the dispatch opens the bell
    // again, and what fails then is reported in the bell's own minute.
    QVERIFY(f->folder.sql(sql({"3dcikis=10:40"})));
    f->start();
    f->clock.advanceTo(ArmedAt.addMSecs(50));
    f->bellPlayer.failLate(OutputGone);
    QCOMPARE(f->messages.reports, QStringList());
    f->clock.advanceTo(Boundary.addMSecs(500));
    QCOMPARE(eventsSince(f->bellPlayer, Boundary),
             (QStringList{"0 open zil-cikis.mp3", "0 play zil-cikis.mp3"}));
    QCOMPARE(logOfMinute("10:40:00"), QStringList{"exit bell start\t3dcikis\tok"});
}

void TestBellArming::breakMusicFailingLateGoesOnWithTheNextEntry()
{
    QVERIFY(f->folder.sql(sql({"3dcikis=10:40"})));
    f->start();
    f->clock.advanceTo(Boundary.addSecs(16));
    QVERIFY(f->music().isTickActive());
    f->musicPlayer.failLate(OutputGone);
    QVERIFY(f->music().isTickActive());
    f->clock.advance(5000);
    // The file failed, not the output: the next entry plays instead.
    QCOMPARE(EngineFixture::opens(f->musicPlayer),
             (QStringList{"teneffus-1.mp3", "teneffus-2.mp3"}));
    QVERIFY(f->musicPlayer.isPlaying());
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBellArming::ceremonySoundFailingLate_data()
{
    QTest::addColumn<CeremonyKind>("kind");
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<QString>("message");
    QTest::newRow("anthem") << CeremonyKind::Anthem << 3000 << Ceremonies::anthemFailureMessage();
    QTest::newRow("silence") << CeremonyKind::SilenceThenAnthem << 3000
                             << Ceremonies::failureMessage(CeremonyKind::SilenceThenAnthem);
    QTest::newRow("anthem after the silence")
        << CeremonyKind::SilenceThenAnthem << int(CeremonyFixture::SilenceMs) + 3000
        << Ceremonies::anthemFailureMessage();
    QTest::newRow("siren") << CeremonyKind::Siren << 3000
                           << Ceremonies::failureMessage(CeremonyKind::Siren);
}

void TestBellArming::ceremonySoundFailingLate()
{
    // It ends as a ceremony that cannot start, its message shown once
    // without waiting, and no bell is told of it.
    QFETCH(CeremonyKind, kind);
    QFETCH(int, afterMs);
    QFETCH(QString, message);
    f->start();
    f->clock.advanceTo(at(QTime(10, 41)));
    f->ceremonies().start(kind);
    f->clock.advance(afterMs);
    QVERIFY(f->ceremonies().running());
    f->bellPlayer.failLate(OutputGone);
    QCOMPARE(f->messages.reports, QStringList{message});
    QCOMPARE(f->messages.notices, QStringList());
    QCOMPARE(f->messages.errors, QStringList()); // a plain box: no error icon
    QVERIFY(!f->ceremonies().running());
    QVERIFY(!f->stillFollowing());
    QVERIFY(f->ceremonies().buttons().box(kind).startShown);
    QVERIFY(f->mainMenuEnabled());
    QCOMPARE(logOfMinute("10:4"), QStringList());
}

void TestBellArming::loadingPlayersAreWaitedFor()
{
    // While a player loads, the polls neither take the missing length for
    // "nothing open" nor for the end of the sound.
    f->start();
    f->clock.advanceTo(at(QTime(10, 41)));
    f->musicPlayer.setLoading(true);
    f->music().playPlaylistNow();
    f->clock.advance(3000);
    QCOMPARE(EngineFixture::opens(f->musicPlayer), QStringList{"teneffus-1.mp3"});
    QVERIFY(f->music().isTickActive());
    f->musicPlayer.setLoading(false);
    f->clock.advance(1000);
    QCOMPARE(f->music().progressPosition(), 4000);

    f->bellPlayer.setLoading(true);
    f->ceremonies().startAnthem();
    f->clock.advance(3000);
    QCOMPARE(f->ceremonies().running(), CeremonyKind::Anthem);
    QCOMPARE(f->ceremonies().phase(), Ceremonies::Phase::LastSound);
    f->bellPlayer.setLoading(false);
    f->clock.advance(1000);
    QCOMPARE(f->ceremonies().progressLength(), CeremonyFixture::AnthemMs);
    QCOMPARE(f->ceremonies().progressPosition(), 4000);
    QCOMPARE(f->messages.errors, QStringList());
}

QTEST_GUILESS_MAIN(TestBellArming)
#include "TestBellArming.moc"
