// "Yayını Durdur" and the main-page volume on simulated time: which bells a
// stop holds back and which ring after it, what happens to break music and
// to a bell already ringing, and the slider's output volume and storage.

#include "CeremonyFixture.h"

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
    void ceremonyPanelLiesOverTheNotice();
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
    // Whatever the last run did, a start is a running broadcast.
    f->start();
    QVERIFY(!f->controls().isChecked(f->broadcast().broadcastStopCheckBox()));
    QVERIFY(!f->controls().isVisible(f->controls().control("broadcastNoticePanel")));
    QVERIFY(f->shell->clockTick().isClockTickEnabled());
}

void TestBroadcastStop::stopShowsTheNoticeAndResumeHidesIt()
{
    f->start();
    const Control box = f->broadcast().broadcastStopCheckBox();
    const Control notice = f->controls().control("broadcastNoticePanel");
    f->controls().userToggle(box);
    QVERIFY(f->controls().isVisible(notice));
    QCOMPARE(f->controls().text(notice), "Zil sistemi durduruldu");
    QCOMPARE(f->text("broadcastNoticeLabel"),
             "Zil sistemini açmak için \"Yayını Durdur\" işaretini kaldırınız.");
    QVERIFY(!f->shell->clockTick().isClockTickEnabled());

    f->controls().userToggle(box);
    QVERIFY(!f->controls().isVisible(notice));
    QCOMPARE(f->controls().text(notice), QString());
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
    const Control box = f->broadcast().broadcastStopCheckBox();
    f->clock.advanceTo(at(checkAt));
    f->controls().userToggle(box);
    f->clock.advanceTo(at(uncheckAt));
    f->controls().userToggle(box);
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
    f->controls().userToggle(f->broadcast().broadcastStopCheckBox());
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
    f->controls().userToggle(f->broadcast().broadcastStopCheckBox());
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
    f->controls().userToggle(f->broadcast().broadcastStopCheckBox());
    QVERIFY(!f->musicPlayer.isPlaying());
    f->clock.advance(5000);
    f->controls().userToggle(f->broadcast().broadcastStopCheckBox());
    f->clock.advanceTo(at(QTime(10, 58, 0, 500))); // the next bell's minute
    QVERIFY(!f->musicPlayer.isPlaying());
}

void TestBroadcastStop::ceremonyPanelLiesOverTheNotice()
{
    f->start();
    const Control notice = f->controls().control("broadcastNoticePanel");
    QStringList raised;
    connect(&f->controls(), &ControlModel::raised, [&](const QString &name) { raised << name; });
    f->controls().userToggle(f->broadcast().broadcastStopCheckBox());
    f->click("sirenStartButton");
    QCOMPARE(raised, (QStringList{"broadcastNoticePanel", "ceremonyPanel"}));
    f->click("sirenFinishButton");
    // The notice is there again once the ceremony's panel is gone.
    QVERIFY(f->controls().isVisible(notice));
    QVERIFY(!f->controls().isVisible(f->controls().control("ceremonyPanel")));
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
    const Control slider = f->broadcast().mainVolumeSlider();
    // The start-up load showed the stored value without setting the output.
    QCOMPARE(f->controls().value(slider), CeremonyFixture::MainVolume);
    QVERIFY(f->mixer.left != levelOf(CeremonyFixture::MainVolume));

    // During a ceremony the output follows the slider at once.
    f->click("anthemStartButton");
    QCOMPARE(f->mixer.left, levelOf(CeremonyFixture::MainVolume));
    f->controls().userSetValue(slider, percent);
    QCOMPARE(f->mixer.left, levelOf(percent));
    QCOMPARE(f->storedSetting("anases"), QString::number(percent));
    // The playlist position has a column of its own.
    QCOMPARE(f->storedSetting("marsses"), "0");

    // Set from the program the slider moves alone; out of range it stays.
    f->controls().setValue(slider, 12);
    QCOMPARE(f->mixer.left, levelOf(percent));
    QCOMPARE(f->storedSetting("anases"), QString::number(percent));
    QVERIFY(!f->controls().setValue(slider, 101));
    QCOMPARE(f->controls().value(slider), 12);
}

QTEST_GUILESS_MAIN(TestBroadcastStop)
#include "TestBroadcastStop.moc"
