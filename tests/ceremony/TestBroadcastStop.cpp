// "Yayını Durdur" and the main-page volume on simulated time: which bells a
// stop holds back and which ring after it, what happens to break music and
// to a bell already ringing, and the slider's output volume and storage.

#include "CeremonyFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QDate Monday(2024, 9, 9);

QDateTime at(const QTime &time)
{
    return QDateTime(Monday, time, Qt::UTC);
}

// When the student bell's sound was started to be heard, as "hh:mm:ss.zzz":
// the boundary it was armed for, or when it was played.
QStringList studentBellStarts(const FakeMediaPlayer &player)
{
    QStringList out;
    for (const auto &e : player.log) {
        if ((e.what == QLatin1String("playAt") || e.what == QLatin1String("play")) &&
            e.file.endsWith(QLatin1String("zil-ogrenci.mp3")))
            out << (e.target.isValid() ? e.target : e.when)
                       .time()
                       .toString(QStringLiteral("HH:mm:ss.zzz"));
    }
    return out;
}

} // namespace

class TestBroadcastStop : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsRunningWithTheNoticeHidden();
    void stopShowsTheNoticeAndResumeHidesIt();
    void bellMinuteAroundAStop_data();
    void bellMinuteAroundAStop();
    void ringingBellIsNotCutAndBringsNoMusic();
    void breakMusicStopsAndDoesNotComeBack();
    void mainVolume_data();
    void mainVolume();

private:
    std::unique_ptr<CeremonyFixture> f;
};

void TestBroadcastStop::init()
{
    // Monday 10:57:50; the student bell of lesson 4 rings at 10:58.
    f = std::make_unique<CeremonyFixture>(at(QTime(10, 57, 50, 300)));
    QVERIFY(f->databaseReady);
}

void TestBroadcastStop::cleanup()
{
    f.reset();
}

void TestBroadcastStop::startsRunningWithTheNoticeHidden()
{
    // Whatever the last run did, a start is a running broadcast, and the
    // load says so to the notice laid out in sight.
    f->build();
    QSignalSpy stopped(&f->broadcast(), &BroadcastStop::broadcastStoppedChanged);
    f->start();
    QVERIFY(!f->broadcast().isBroadcastStopped());
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(stopped.at(0).at(0).toBool(), false);
    QVERIFY(f->shell->clockTick().isClockTickEnabled());
}

void TestBroadcastStop::stopShowsTheNoticeAndResumeHidesIt()
{
    f->start();
    QSignalSpy stopped(&f->broadcast(), &BroadcastStop::broadcastStoppedChanged);
    f->broadcast().setBroadcastStopped(true);
    QVERIFY(f->broadcast().isBroadcastStopped());
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(stopped.at(0).at(0).toBool(), true);
    QVERIFY(!f->shell->clockTick().isClockTickEnabled());

    f->broadcast().setBroadcastStopped(false);
    QVERIFY(!f->broadcast().isBroadcastStopped());
    QCOMPARE(stopped.size(), 2);
    QCOMPARE(stopped.at(1).at(0).toBool(), false);
    QVERIFY(f->shell->clockTick().isClockTickEnabled());
}

void TestBroadcastStop::bellMinuteAroundAStop_data()
{
    QTest::addColumn<QTime>("checkAt");
    QTest::addColumn<QTime>("uncheckAt");
    QTest::addColumn<QStringList>("rung"); // starts of the 10:58 student bell
    QTest::newRow("not rung before: rings within a second of unchecking")
        << QTime(10, 57, 55) << QTime(10, 58, 30, 200) << QStringList{"10:58:31.000"};
    QTest::newRow("rung before: not again in the same minute")
        << QTime(10, 58, 5) << QTime(10, 58, 40) << QStringList{"10:58:00.000"};
    QTest::newRow("minute passed entirely: never rung")
        << QTime(10, 57, 55) << QTime(10, 59, 10) << QStringList{};
}

void TestBroadcastStop::bellMinuteAroundAStop()
{
    QFETCH(QTime, checkAt);
    QFETCH(QTime, uncheckAt);
    QFETCH(QStringList, rung);
    f->start();
    f->clock.advanceTo(at(checkAt));
    f->broadcast().setBroadcastStopped(true);
    f->clock.advanceTo(at(uncheckAt));
    f->broadcast().setBroadcastStopped(false);
    f->clock.advanceTo(at(QTime(11, 0)));
    QCOMPARE(studentBellStarts(f->bellPlayer), rung);
}

void TestBroadcastStop::ringingBellIsNotCutAndBringsNoMusic()
{
    // 11:40 ends lesson 4 and 13:10 lesson 5; both breaks have music.
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET muzikcalsin = 'True', ten4 = 'True', "
                          "ten5 = 'True';"));
    f->start();
    f->clock.advanceTo(at(QTime(11, 40, 5)));
    QCOMPARE(f->bellPlayer.openFile(), f->sound("zil-cikis.mp3"));
    f->broadcast().setBroadcastStopped(true);
    QVERIFY(f->bellPlayer.isPlaying());
    QVERIFY(f->engine().isCounting(BellEngine::Bell::Exit));

    // The bell rings its full 15 seconds, and its end starts no music.
    f->clock.advanceTo(at(QTime(11, 40, 14, 900)));
    QVERIFY(f->bellPlayer.isPlaying());
    f->clock.advanceTo(at(QTime(11, 41)));
    QVERIFY(!f->bellPlayer.isPlaying());
    QVERIFY(f->enabled("exitBellPlayButton"));
    QCOMPARE(EngineFixture::opens(f->musicPlayer), QStringList());

    // Nor does unchecking bring it.
    f->broadcast().setBroadcastStopped(false);
    f->clock.advanceTo(at(QTime(11, 45)));
    QCOMPARE(EngineFixture::opens(f->musicPlayer), QStringList());

    // The next break plays its music as usual.
    f->clock.advanceTo(at(QTime(13, 10, 20)));
    QCOMPARE(EngineFixture::opens(f->musicPlayer), QStringList{"teneffus-1.mp3"});
    QVERIFY(f->musicPlayer.isPlaying());
}

void TestBroadcastStop::breakMusicStopsAndDoesNotComeBack()
{
    f->start();
    f->shell->breakMusic().playPlaylistNow();
    QVERIFY(f->musicPlayer.isPlaying());
    f->broadcast().setBroadcastStopped(true);
    QVERIFY(!f->musicPlayer.isPlaying());
    f->clock.advance(5000);
    f->broadcast().setBroadcastStopped(false);
    f->clock.advanceTo(at(QTime(10, 58, 0, 500))); // the next bell's minute
    QVERIFY(!f->musicPlayer.isPlaying());
}

void TestBroadcastStop::mainVolume_data()
{
    QTest::addColumn<int>("percent");
    QTest::newRow("silent") << 0;
    QTest::newRow("middle") << 37;
    QTest::newRow("full") << 100;
}

void TestBroadcastStop::mainVolume()
{
    QFETCH(int, percent);
    f->start();
    // The start-up load took the stored value without setting the output.
    QCOMPARE(f->broadcast().mainVolume(), CeremonyFixture::MainVolume);
    QVERIFY(f->mixer.left != levelOf(CeremonyFixture::MainVolume));

    // During a ceremony the output follows the main volume at once.
    f->ceremonies().startAnthem();
    QCOMPARE(f->mixer.left, levelOf(CeremonyFixture::MainVolume));
    f->broadcast().setMainVolume(percent);
    QCOMPARE(f->mixer.left, levelOf(percent));
    QCOMPARE(f->ceremonies().volume(), percent);
    QCOMPARE(f->storedSetting("anases"), QString::number(percent));
    // The playlist position has a column of its own.
    QCOMPARE(f->storedSetting("marsses"), "0");

    // Loaded from the store it moves alone; out of range it stays.
    QSignalSpy changed(&f->broadcast(), &BroadcastStop::mainVolumeChanged);
    f->broadcast().loadMainVolume(12);
    QCOMPARE(f->broadcast().mainVolume(), 12);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(f->mixer.left, levelOf(percent));
    QCOMPARE(f->storedSetting("anases"), QString::number(percent));
    f->broadcast().loadMainVolume(101);
    f->broadcast().setMainVolume(-1);
    QCOMPARE(f->broadcast().mainVolume(), 12);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(f->mixer.left, levelOf(percent));
}

QTEST_GUILESS_MAIN(TestBroadcastStop)
#include "TestBroadcastStop.moc"
