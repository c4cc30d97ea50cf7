// The ceremonies and the broadcast stop in the real window (offscreen), used
// with the mouse: the picture buttons, the panel, the progress bar, the check
// box and the volume slider reach the logic, and what the logic publishes
// reaches the widgets.

#include "CeremonyFixture.h"

#include "app/GradientTrackBar.h"
#include "app/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QLabel>
#include <QTest>

namespace {

// Drives the ceremony panels, box buttons, progress bar, broadcast-stop check box and main volume
// slider of the real MainWindow with mouse and key input, then checks both the widgets and the
// fixture's fake player, mixer, clock and stored settings. Each test gets a fresh CeremonyFixture
// and a MainWindow built on its shell from init, and loses both in cleanup. Tests call
// startProgram before anything that depends on the program's load or a shown window. Widgets are
// reached only by object name through find, so a renamed widget in the window surfaces here as a
// "no widget" warning.
const QDateTime MondayMorning(QDate(2024, 9, 9), QTime(11, 45, 0, 300), Qt::UTC);

} // namespace

// Each private slot is one test case; a slot ending in _data feeds rows to the slot of the same
// name without the suffix.
class TestCeremonyWindow : public QObject
{
    Q_OBJECT
private slots:
    // Builds the fixture on MondayMorning's instant and stops the test on a failed database set-up
    // before anything is built or a window exists.
    void init();
    void cleanup();

    void panelsAsLaidOutAndAfterStart();
    void anthemFromStartToBitir();
    void runningLayout_data();
    void runningLayout();
    void everyStopButtonEndsTheCeremony_data();
    void everyStopButtonEndsTheCeremony();
    void pauseAndResumeButtons();
    void progressBarClickSeeksWhereTheUserPointed_data();
    void progressBarClickSeeksWhereTheUserPointed();
    void broadcastStopBox();
    void ceremonyPanelLiesOverTheNotice();
    void mainVolumeSlider();

private:
    // Loads the program through the fixture, then shows the window and waits until it is exposed,
    // so isVisible checks mean something.
    void startProgram();
    // Looks a widget or action up by object name anywhere under the window; when none matches it
    // logs a warning and returns null.
    template <typename T = QWidget> T *find(const QString &name)
    {
        T *w = m_window->findChild<T *>(name);
        if (!w)
            qWarning("no widget %s", qPrintable(name));
        return w;
    }
    // Reads the "text" property through the meta-object, so any panel class that exposes one
    // works; a widget without it gives an empty string.
    QString panelText(const QString &name) { return find(name)->property("text").toString(); }
    // Presses and releases the left button at the widget's centre, as a user click would.
    void click(const QString &name) { QTest::mouseClick(find(name), Qt::LeftButton); }
    void checkIdle();

    std::unique_ptr<CeremonyFixture> f;
    std::unique_ptr<MainWindow> m_window;
};

void TestCeremonyWindow::init()
{
    f = std::make_unique<CeremonyFixture>(MondayMorning);
    QVERIFY(f->databaseReady);
    f->build();
    m_window = std::make_unique<MainWindow>(*f->shell);
}

// The window is built on a reference to the fixture's shell, so it is destroyed first, while the
// shell it refers to still exists.
void TestCeremonyWindow::cleanup()
{
    m_window.reset();
    f.reset();
}

void TestCeremonyWindow::startProgram()
{
    f->start();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The left column's idle boxes, and no ceremony panel.
void TestCeremonyWindow::checkIdle()
{
    // Object names are the box name plus a suffix, for example "siren" + "SideStopButton".
    for (const char *box : {"anthem", "silence", "siren"}) {
        const QString name = QLatin1String(box);
        QVERIFY(find(name + "StartButton")->isVisible());
        QVERIFY(find(name + "StartButton")->isEnabled());
        QVERIFY(!find(name + "StopButton")->isVisible());
        QVERIFY(find(name + "SideStopButton")->isVisible());
        QVERIFY(!find(name + "SideStopButton")->isEnabled());
    }
    QVERIFY(!find("ceremonyPanel")->isVisible());
}

void TestCeremonyWindow::panelsAsLaidOutAndAfterStart()
{
    // Before the load the notice lies in sight as laid out, and the stop
    // buttons of a box are both usable; the load hides and greys them.
    QVERIFY(!find("broadcastNoticePanel")->isHidden());
    // isHidden reads each widget's own flag; the window is not shown yet, so isVisible would be
    // false for every widget here.
    QVERIFY(find("ceremonyPanel")->isHidden());
    QVERIFY(!find("anthemStopButton")->isHidden());
    QVERIFY(find("sirenSideStopButton")->isEnabled());
    startProgram();
    QVERIFY(!find("broadcastNoticePanel")->isVisible());
    checkIdle();
    // While idle the pause button is enabled.
    QVERIFY(find("ceremonyPauseButton")->isEnabled());
    // The slider starts at the fixture's main volume.
    QCOMPARE(find<QAbstractSlider>("mainVolumeSlider")->value(), CeremonyFixture::MainVolume);
}

void TestCeremonyWindow::anthemFromStartToBitir()
{
    startProgram();
    QVERIFY(find("anthemStartButton")->isVisible());
    QVERIFY(!find("anthemStopButton")->isVisible());
    QVERIFY(!find("anthemSideStopButton")->isEnabled());
    QVERIFY(!find("ceremonyPanel")->isVisible());

    click("anthemStartButton");
    QVERIFY(find("ceremonyPanel")->isVisible());
    QCOMPARE(panelText("ceremonyPanel"), "İstiklal Marşı Çalıyor");
    QVERIFY(find("anthemScoreImage")->isVisible());
    QVERIFY(!find("sirenSignLeftImage")->isVisible());
    QVERIFY(find("anthemFinishButton")->isVisible());
    QVERIFY(!find("sirenFinishButton")->isVisible());
    QVERIFY(!find("anthemStartButton")->isVisible());
    QVERIFY(find("anthemStopButton")->isVisible());
    QVERIFY(find("anthemSideStopButton")->isEnabled());
    QVERIFY(find("sirenStartButton")->isVisible());
    QVERIFY(!find("sirenStartButton")->isEnabled());
    // The data-entry menu action is disabled while a ceremony runs and is enabled again after
    // Bitir.
    QVERIFY(!find<QAction>("dataEntryMenu")->isEnabled());
    QVERIFY(f->bellPlayer.isPlaying());

    auto *bar = find<QAbstractSlider>("ceremonyProgressBar");
    // The bar counts milliseconds, so its maximum is the anthem's length and advancing the fake
    // clock by 3000 ms moves it to 3000 through the progress tick.
    QCOMPARE(bar->maximum(), int(CeremonyFixture::AnthemMs));
    f->clock.advance(3000);
    QCOMPARE(bar->value(), 3000);

    click("anthemFinishButton");
    QVERIFY(!find("ceremonyPanel")->isVisible());
    QVERIFY(find("anthemStartButton")->isVisible());
    QVERIFY(!find("anthemStopButton")->isVisible());
    QVERIFY(!find("anthemSideStopButton")->isEnabled());
    QVERIFY(find("sirenStartButton")->isEnabled());
    QVERIFY(find<QAction>("dataEntryMenu")->isEnabled());
    // Bitir leaves the player closed, not just stopped.
    QVERIFY(!f->bellPlayer.isOpen());
}

void TestCeremonyWindow::runningLayout_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("pauseCaption");
    QTest::addColumn<bool>("siren");
    QTest::newRow("anthem") << "anthem"
                            << "İstiklal Marşı Çalıyor"
                            << "Marşı Durdur" << false;
    // The silence row shares the anthem's pause caption; only the siren has its own.
    QTest::newRow("silence") << "silence"
                             << "Saygı Duruşu Çalıyor"
                             << "Marşı Durdur" << false;
    QTest::newRow("siren") << "siren"
                           << "Siren Çalıyor"
                           << "Sireni Durdur" << true;
}

void TestCeremonyWindow::runningLayout()
{
    QFETCH(QString, box);
    QFETCH(QString, status);
    QFETCH(QString, pauseCaption);
    QFETCH(bool, siren);
    startProgram();
    // Another ceremony ran before: nothing of its layout is left.
    click(siren ? "anthemStartButton" : "sirenStartButton");
    click(siren ? "anthemFinishButton" : "sirenFinishButton");

    click(box + "StartButton");
    QVERIFY(find("ceremonyPanel")->isVisible());
    QCOMPARE(panelText("ceremonyPanel"), status);
    QCOMPARE(find<QAbstractButton>("ceremonyPauseButton")->text(), pauseCaption);
    QCOMPARE(find("anthemScoreImage")->isVisible(), !siren);
    QCOMPARE(find("sirenSignLeftImage")->isVisible(), siren);
    QCOMPARE(find("sirenSignRightImage")->isVisible(), siren);
    for (const char *other : {"anthem", "silence", "siren"}) {
        const QString name = QLatin1String(other);
        const bool mine = name == box;
        QCOMPARE(find(name + "FinishButton")->isVisible(), mine);
        QCOMPARE(find(name + "StartButton")->isVisible(), !mine);
        QVERIFY(!find(name + "StartButton")->isEnabled());
        QCOMPARE(find(name + "StopButton")->isVisible(), mine);
        QVERIFY(find(name + "SideStopButton")->isVisible());
        QCOMPARE(find(name + "SideStopButton")->isEnabled(), mine);
    }
}

void TestCeremonyWindow::everyStopButtonEndsTheCeremony_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("pauseEnabledAfter");
    // Nine rows, three per box: the stop button, the one beside it, and Bitir; only Bitir leaves
    // the pause button enabled afterwards.
    for (const char *box : {"anthem", "silence", "siren"}) {
        const QString b = QLatin1String(box);
        QTest::addRow("%s stop", box) << b << b + "StopButton" << false;
        QTest::addRow("%s stop beside", box) << b << b + "SideStopButton" << false;
        QTest::addRow("%s Bitir", box) << b << b + "FinishButton" << true;
    }
}

void TestCeremonyWindow::everyStopButtonEndsTheCeremony()
{
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(bool, pauseEnabledAfter);
    startProgram();
    click(box + "StartButton");
    f->clock.advance(4000);
    // Pausing first greys the pause button, so the end can be seen to re-enable it or not.
    click("ceremonyPauseButton");
    QVERIFY(!find("ceremonyPauseButton")->isEnabled());

    click(button);
    checkIdle();
    QVERIFY(!f->bellPlayer.isOpen());
    QCOMPARE(find("ceremonyPauseButton")->isEnabled(), pauseEnabledAfter);
    // The bar keeps the position reached before the end instead of returning to zero.
    QCOMPARE(find<QAbstractSlider>("ceremonyProgressBar")->value(), 4000);
}

void TestCeremonyWindow::pauseAndResumeButtons()
{
    startProgram();
    click("sirenStartButton");
    f->clock.advance(2000);
    click("ceremonyPauseButton");
    QVERIFY(!f->bellPlayer.isPlaying());
    QVERIFY(!find("ceremonyPauseButton")->isEnabled());
    // Greyed, it takes no click: the siren stays paused.
    click("ceremonyPauseButton");
    QVERIFY(!f->bellPlayer.isPlaying());
    click("ceremonyResumeButton");
    QVERIFY(f->bellPlayer.isPlaying());
    QVERIFY(find("ceremonyPauseButton")->isEnabled());
    // A greyed start button takes no click either.
    click("anthemStartButton");
    // The siren is still the running ceremony, so the click on the greyed anthem start did
    // nothing.
    QCOMPARE(f->ceremonies().running(), CeremonyKind::Siren);
}

void TestCeremonyWindow::progressBarClickSeeksWhereTheUserPointed_data()
{
    // Where the pointer is: a share of the drawn track, or the bar's first
    // or last pixel, outside the track's ends.
    QTest::addColumn<double>("share");
    QTest::addColumn<int>("pixel"); // -1: at the share; 0 or 1: the first or last pixel
    QTest::newRow("first pixel") << 0.0 << 0;
    QTest::newRow("track's left end") << 0.0 << -1;
    QTest::newRow("a third") << 1.0 / 3 << -1;
    QTest::newRow("middle") << 0.5 << -1;
    QTest::newRow("track's right end") << 1.0 << -1;
    // The very end: the play after the seek starts the siren again.
    QTest::newRow("last pixel") << 1.0 << 1;
}

void TestCeremonyWindow::progressBarClickSeeksWhereTheUserPointed()
{
    QFETCH(double, share);
    QFETCH(int, pixel);
    startProgram();
    click("sirenStartButton");
    f->clock.advance(2500);
    auto *bar = find<GradientTrackBar>("ceremonyProgressBar");
    // The drawn track in the bar's own coordinates; it can be narrower than the widget, which is
    // why the first and last pixel rows fall outside it.
    const QRectF track = bar->track();
    // Chooses the x to press: pixel 0 gives 0, pixel 1 gives width - 1, otherwise the share of the
    // track from its left end, capped at width - 1; with a track from 8 of width 184, a third
    // gives int(8 + 61.33) = 69.
    const int x = pixel == 0   ? 0
                  : pixel == 1 ? bar->width() - 1
                               : qMin(int(track.left() + share * track.width()), bar->width() - 1);
    const QPoint point(x, bar->height() / 2);

    // The progress tick moves the bar while the button is held down.
    QTest::mousePress(bar, Qt::LeftButton, {}, point);
    f->clock.advance(1000);
    QCOMPARE(bar->value(), 3000);
    // The seek happens on release, so the player's last two calls must be a seek followed by a
    // play.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, point);

    QCOMPARE(f->bellPlayer.calls().mid(f->bellPlayer.calls().size() - 2),
             (QStringList{"seek", "play"}));
    const qint64 sought = f->ceremonies().progressPosition();
    // Shares of exactly 0.0 and 1.0 come only from the track-end and outside-pixel rows, so
    // comparing doubles exactly is safe here.
    if (share == 0.0 || share == 1.0) {
        // The ends of the track and beyond give exactly the start and the end.
        QCOMPARE(sought, share == 0.0 ? 0 : CeremonyFixture::SirenMs);
    } else {
        // The thumb is drawn under the pointer, within a pixel.
        const double thumb = track.left() + track.width() * sought / CeremonyFixture::SirenMs;
        // The thumb position back from the sought time, for example 10000 of 30000 ms at one third
        // of the track, must lie within a pixel of the pressed pixel's centre, x + 0.5.
        QVERIFY2(qAbs(thumb - (x + 0.5)) <= 1.0, qPrintable(QString::number(thumb - x)));
    }
    // A seek to the siren's full length leaves the player at 0 while the progress still reports
    // the length.
    QCOMPARE(f->bellPlayer.position(), sought == CeremonyFixture::SirenMs ? 0 : sought);
    QVERIFY(f->bellPlayer.isPlaying());
    QVERIFY(find("ceremonyPanel")->isVisible());
}

void TestCeremonyWindow::broadcastStopBox()
{
    startProgram();
    auto *box = find<QAbstractButton>("broadcastStopCheckBox");
    // Clicks 5 pixels in from the left edge at mid-height rather than at the widget's centre.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(box->isChecked());
    QVERIFY(f->broadcast().isBroadcastStopped());
    QVERIFY(find("broadcastNoticePanel")->isVisible());
    QCOMPARE(panelText("broadcastNoticePanel"), "Zil sistemi durduruldu");
    QCOMPARE(find<QLabel>("broadcastNoticeLabel")->text(),
             "Zil sistemini açmak için \"Yayını Durdur\" işaretini kaldırınız.");
    // While the broadcast is stopped the shell's clock tick is off; unchecking turns it back on.
    QVERIFY(!f->shell->clockTick().isClockTickEnabled());

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(!box->isChecked());
    QVERIFY(!f->broadcast().isBroadcastStopped());
    QVERIFY(!find("broadcastNoticePanel")->isVisible());
    // Hiding the notice also empties its text.
    QCOMPARE(panelText("broadcastNoticePanel"), QString());
    QVERIFY(f->shell->clockTick().isClockTickEnabled());
}

void TestCeremonyWindow::ceremonyPanelLiesOverTheNotice()
{
    startProgram();
    QWidget *notice = find("broadcastNoticePanel");
    QWidget *ceremony = find("ceremonyPanel");
    // Qt paints later siblings over earlier ones, so the widget later in the shared parent's
    // children list lies on top.
    const auto above = [](QWidget *upper, QWidget *lower) {
        const QObjectList &stack = upper->parentWidget()->children();
        return stack.indexOf(upper) > stack.indexOf(lower);
    };
    click("broadcastStopCheckBox");
    QVERIFY(above(notice, ceremony));
    click("sirenStartButton");
    QVERIFY(notice->isVisible());
    // Starting a ceremony raises its panel over the notice while the notice stays shown beneath
    // it.
    QVERIFY(above(ceremony, notice));
    click("sirenFinishButton");
    // The notice is there again once the ceremony's panel is gone.
    QVERIFY(notice->isVisible());
    QVERIFY(!ceremony->isVisible());
}

void TestCeremonyWindow::mainVolumeSlider()
{
    startProgram();
    auto *slider = find<QAbstractSlider>("mainVolumeSlider");
    click("anthemStartButton");
    QCOMPARE(f->mixer.left, levelOf(CeremonyFixture::MainVolume));

    // Moved by the user: the output at once, and stored.
    slider->setFocus();
    // Home moves the slider to its minimum, which this test expects to be 0.
    QTest::keyClick(slider, Qt::Key_Home);
    QCOMPARE(f->broadcast().mainVolume(), 0);
    QCOMPARE(f->mixer.left, levelOf(0));
    // The user's change is written to the setting "anases" as text.
    QCOMPARE(f->storedSetting("anases"), "0");

    // Loaded by the program: the slider follows, the output stays.
    f->broadcast().loadMainVolume(40);
    QCOMPARE(slider->value(), 40);
    QCOMPARE(f->mixer.left, levelOf(0));
    QCOMPARE(f->storedSetting("anases"), "0");
}

// Needs a full QApplication, unlike the guiless ceremony test, since real widgets are created and
// shown.
QTEST_MAIN(TestCeremonyWindow)
#include "TestCeremonyWindow.moc"
