// The bell engine on its own, with a fake clock, players and mixer and a
// store in a temporary folder: a bell of the timetable starts on its minute
// with its file, volume and duration, and ends; the assembly bell; several
// slots in one minute; a bell stopped by hand; the bell volumes.

#include "FakeClock.h"
#include "FakeFileDialogs.h"
#include "FakeMediaPlayer.h"
#include "FakeMessages.h"
#include "FakeMixer.h"
#include "TempFolder.h"

#include "audio/MasterVolume.h"
#include "engine/BellEngine.h"
#include "engine/ClockTick.h"
#include "music/BreakMusic.h"
#include "music/BreakSchedule.h"
#include "store/Store.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Bell = BellEngine::Bell;

const QDateTime Boundary(QDate(2024, 9, 9), QTime(10, 40), Qt::UTC); // a Monday
constexpr qint64 BellMs = 60000; // every bell file, longer than any bell

unsigned levelOf(int percent)
{
    return unsigned(percent * 65535LL / 100);
}

// The engine and what it is built on, from ten seconds before the boundary.
struct Bells
{
    explicit Bells(const QString &sql)
        : clock(Boundary.addSecs(-10)), bellPlayer(clock), musicPlayer(clock)
    {
        ready = folder.installDatabase() && folder.sql(sql);
        for (const char *name :
             {"zil-ogrenci.mp3", "zil-ogretmen.mp3", "zil-cikis.mp3", "anons1.mp3", "anons2.mp3"})
            bellPlayer.addFile(sound(name), BellMs);
        store = std::make_unique<Store>(folder.path(), &clock, &messages);
        store->openStore();
        tick = std::make_unique<ClockTick>(clock, clock, *store, messages);
        volume = std::make_unique<MasterVolume>(mixer);
        music = std::make_unique<BreakMusic>(*store, clock, musicPlayer, *volume, dialogs,
                                             folder.path());
        schedule = std::make_unique<BreakSchedule>(*store, *music, *volume);
        engine = std::make_unique<BellEngine>(*store, *tick, clock, bellPlayer, *volume, *music,
                                              *schedule, messages, folder.path());
        for (Bell bell : BellEngine::RingingBells)
            engine->setBellVolume(bell, store->settings().bell(bell).volume.toInt());
        engine->setAssemblyVolumeText(QStringLiteral("65"));
        tick->setDispatch([this] { engine->dispatchBells(); });
        tick->selectTodayRow();
        tick->setClockTickEnabled(true);
    }

    QString sound(const QString &name) const { return folder.file("muzikler/" + name); }

    // The bell player's calls from t0 on, as "<ms after t0> <what> <file name>";
    // a start aimed at a moment says when.
    QStringList playerSince(const QDateTime &t0) const
    {
        QStringList out;
        for (const auto &e : bellPlayer.log) {
            if (e.when < t0)
                continue;
            QString line = QStringLiteral("%1 %2 %3")
                               .arg(t0.msecsTo(e.when))
                               .arg(e.what, QFileInfo(e.file).fileName());
            if (e.target.isValid())
                line += QStringLiteral(" @%1").arg(t0.msecsTo(e.target));
            out << line;
        }
        return out;
    }

    TempFolder folder;
    bool ready = false;
    FakeClock clock;
    FakeMessages messages;
    FakeFileDialogs dialogs;
    FakeMediaPlayer bellPlayer;
    FakeMediaPlayer musicPlayer;
    FakeMixer mixer;
    std::unique_ptr<Store> store;
    std::unique_ptr<ClockTick> tick;
    std::unique_ptr<MasterVolume> volume;
    std::unique_ptr<BreakMusic> music;
    std::unique_ptr<BreakSchedule> schedule;
    std::unique_ptr<BellEngine> engine;
};

QString slotsAt(const QStringList &columns, const QString &minute = QStringLiteral("10:40"))
{
    QString sql;
    for (const QString &column : columns)
        sql += QStringLiteral("UPDATE gunler SET \"%1\" = '%2' WHERE gunler = 'Pazartesi';")
                   .arg(column, minute);
    return sql;
}

// The settings of the shipped database the bells are checked against.
const QString Volumes = QStringLiteral(
    "UPDATE calmasuresi SET ogrgirses = '70', ogretgirses = '75', derscikisses = '85', "
    "ogrgiris = '10', ogretgiris = '12', derscikis = '15';");

} // namespace

class TestBellEngineAlone : public QObject
{
    Q_OBJECT
private slots:
    void bellOfTheTimetable_data();
    void bellOfTheTimetable();
    void lastBellOfTheMinuteIsHeard();
    void stoppedByHand_data();
    void stoppedByHand();
    void volumes();
};

void TestBellEngineAlone::bellOfTheTimetable_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<Bell>("bell");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("announcement");
    QTest::newRow("student") << "2dogrenci" << Bell::Student << "zil-ogrenci.mp3" << 70 << 10
                             << "anons1.mp3";
    QTest::newRow("teacher") << "5dogretmen" << Bell::Teacher << "zil-ogretmen.mp3" << 75 << 12
                             << "anons2.mp3";
    QTest::newRow("exit") << "3dcikis" << Bell::Exit << "zil-cikis.mp3" << 85 << 15 << "";
    // The first student entry: the student file and duration, at the number
    // in the student volume box, without an announcement.
    QTest::newRow("assembly") << "toplanma" << Bell::Assembly << "zil-ogrenci.mp3" << 65 << 10
                              << "";
}

void TestBellEngineAlone::bellOfTheTimetable()
{
    QFETCH(QString, column);
    QFETCH(Bell, bell);
    QFETCH(QString, file);
    QFETCH(int, volume);
    QFETCH(int, seconds);
    QFETCH(QString, announcement);
    Bells b(Volumes + slotsAt({column}));
    QVERIFY(b.ready);
    QSignalSpy started(b.engine.get(), &BellEngine::bellStarted);
    QSignalSpy ended(b.engine.get(), &BellEngine::bellEnded);

    // Opened ahead and aimed at the boundary; its volume wished for it.
    b.clock.advanceTo(Boundary.addMSecs(-1));
    const QDateTime armedAt = Boundary.addMSecs(-BellEngine::ArmLeadMs);
    QCOMPARE(b.playerSince(armedAt), (QStringList{"0 open " + file, "0 playAt " + file + " @200"}));
    QVERIFY(b.engine->isBellArmed());
    QVERIFY(b.mixer.timedChannels);
    QCOMPARE(b.mixer.timedChannels->left, levelOf(volume));
    QCOMPARE(b.mixer.timedChannels->atMs, Boundary.toMSecsSinceEpoch());
    QCOMPARE(started.count(), 0);

    // The minute takes the armed sound over and counts the bell's seconds.
    b.clock.advanceTo(Boundary.addMSecs(500));
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.first().first().value<Bell>(), bell);
    QVERIFY(b.engine->isCounting(bell));
    QCOMPARE(b.mixer.left, levelOf(volume));
    QCOMPARE(b.engine->exitBellMinute(), QString(bell == Bell::Exit ? "10:40" : ""));

    b.clock.advanceTo(Boundary.addMSecs(seconds * 1000 - 1));
    QCOMPARE(ended.count(), 0);
    QCOMPARE(b.engine->bellSecondCounter(), seconds - 1);
    const QDateTime end = b.clock.now().addMSecs(1);
    b.clock.advanceTo(Boundary.addSecs(seconds + 30));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().value<Bell>(), bell);
    QVERIFY(!b.engine->isCounting(bell));
    QStringList afterEnd{"0 stop " + file};
    if (!announcement.isEmpty())
        afterEnd << "0 close " + file << "0 open " + announcement << "0 play " + announcement;
    QCOMPARE(b.playerSince(end), afterEnd);
    QCOMPARE(b.messages.errors, QStringList());
}

void TestBellEngineAlone::lastBellOfTheMinuteIsHeard()
{
    // Student, teacher and exit slots on one minute: each starts, in that
    // order, and only the last one opens the player and ends.
    Bells b(Volumes + slotsAt({"2dcikis", "3dogrenci", "3dogretmen"}));
    QVERIFY(b.ready);
    QSignalSpy started(b.engine.get(), &BellEngine::bellStarted);
    QSignalSpy ended(b.engine.get(), &BellEngine::bellEnded);
    b.clock.advanceTo(Boundary.addSecs(60));

    QList<Bell> startedBells;
    for (const QList<QVariant> &args : started)
        startedBells << args.first().value<Bell>();
    QCOMPARE(startedBells, (QList<Bell>{Bell::Student, Bell::Teacher, Bell::Exit}));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().value<Bell>(), Bell::Exit);
    QStringList opened;
    for (const auto &e : b.bellPlayer.log)
        if (e.what == QLatin1String("open"))
            opened << QFileInfo(e.file).fileName();
    QCOMPARE(opened, QStringList{"zil-cikis.mp3"});
    QCOMPARE(b.mixer.left, levelOf(85));
}

void TestBellEngineAlone::stoppedByHand_data()
{
    QTest::addColumn<Bell>("ringing");
    QTest::addColumn<Bell>("stopped");
    QTest::addColumn<bool>("ends");
    QTest::newRow("its own stop") << Bell::Teacher << Bell::Teacher << true;
    QTest::newRow("student stop ends the assembly bell") << Bell::Assembly << Bell::Student << true;
    // Another bell's stop ends the sound, but the ringing bell counts on.
    QTest::newRow("another bell's stop") << Bell::Exit << Bell::Student << false;
}

void TestBellEngineAlone::stoppedByHand()
{
    QFETCH(Bell, ringing);
    QFETCH(Bell, stopped);
    QFETCH(bool, ends);
    Bells b(Volumes);
    QVERIFY(b.ready);
    QSignalSpy stops(b.engine.get(), &BellEngine::bellStopped);
    QSignalSpy ended(b.engine.get(), &BellEngine::bellEnded);
    b.engine->startBell(ringing);
    b.clock.advance(3000);
    const QString file = QFileInfo(b.bellPlayer.fileName()).fileName();
    const QDateTime stoppedAt = b.clock.now();
    b.engine->stopBell(stopped);

    QCOMPARE(stops.count(), 1);
    QCOMPARE(stops.first().first().value<Bell>(), stopped);
    QCOMPARE(b.engine->isCounting(ringing), !ends);
    QCOMPARE(b.playerSince(stoppedAt), (QStringList{"0 stop " + file, "0 close " + file}));
    b.clock.advance(30000);
    QCOMPARE(ended.count(), ends ? 0 : 1);
    // No announcement, and no second stop, after a bell stopped by hand.
    QCOMPARE(b.playerSince(stoppedAt.addMSecs(1)), QStringList());
}

void TestBellEngineAlone::volumes()
{
    Bells b(Volumes);
    QVERIFY(b.ready);
    QSignalSpy changed(b.engine.get(), &BellEngine::bellVolumeChanged);
    QSignalSpy chosen(b.engine.get(), &BellEngine::bellVolumeChosen);
    const int writes = b.mixer.writes;

    // Set by the program: kept and reported; out of range, ignored.
    for (int percent : {-1, 101, 40})
        b.engine->setBellVolume(Bell::Teacher, percent);
    QCOMPARE(b.engine->bellVolume(Bell::Teacher), 40);
    QCOMPARE(changed.count(), 1);
    b.engine->setBellVolume(Bell::Assembly, 20); // the assembly bell has no volume of its own
    QCOMPARE(b.engine->bellVolume(Bell::Assembly), b.engine->bellVolume(Bell::Student));
    QCOMPARE(b.mixer.writes, writes);
    QCOMPARE(chosen.count(), 0);

    // Chosen by the user: the master volume follows at once.
    b.engine->applyBellVolume(Bell::Exit, 33);
    QCOMPARE(b.engine->bellVolume(Bell::Exit), 33);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().value(1).toInt(), 33);
    QCOMPARE(b.mixer.left, levelOf(33));
}

QTEST_GUILESS_MAIN(TestBellEngineAlone)
#include "TestBellEngineAlone.moc"
