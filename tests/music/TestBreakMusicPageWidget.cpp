// The break-music widgets on screen (offscreen). The page: its widgets stay
// apart within the page, the playlist view follows the playlist, clicking its
// rows selects and plays them, the volume box and slider hand on what the
// user does, and the two close buttons ask the window. The bell-test panel's
// break box and the timetable's break switches show the break schedule and
// change it.

#include "EngineFixture.h"
#include "LaidOutApart.h"

#include "music/BreakMusicBox.h"
#include "music/BreakMusicPage.h"
#include "music/BreakMusicSwitches.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

class TestBreakMusicPageWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlsLieApartWithinThePage();
    void viewFollowsThePlaylist();
    void clickingRows();
    void volumeSlider();
    void typedVolume_data();
    void typedVolume();
    void closeButtonsAskTheWindow();
    void breakBox();
    void breakBoxOutOfReachWhileABellRings();
    void breakSwitches();

private:
    template <typename T = QWidget> T *find(const QString &name)
    {
        T *w = m_host->findChild<T *>(name);
        if (!w)
            qWarning("no widget %s", qPrintable(name));
        return w;
    }
    QStringList rows()
    {
        QStringList out;
        auto *view = find<QListWidget>("playlistView");
        for (int i = 0; i < view->count(); ++i)
            out << view->item(i)->text();
        return out;
    }
    void click(int row, bool twice = false)
    {
        auto *view = find<QListWidget>("playlistView");
        const QPoint at = view->visualItemRect(view->item(row)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    void clickCheckBox(QCheckBox *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    std::unique_ptr<EngineFixture> f;
    // Holds the page (in the place of the page's frame), the break box and
    // the switches.
    std::unique_ptr<QWidget> m_host;
    BreakMusicPage *m_page = nullptr;
};

void TestBreakMusicPageWidget::init()
{
    f = std::make_unique<EngineFixture>(QDateTime(QDate(2024, 9, 9), QTime(12, 0), Qt::UTC));
    QVERIFY(f->databaseReady);
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET ten3 = 'True';"));
    f->start();
    m_host = std::make_unique<QWidget>();
    m_host->resize(1100, 400);
    auto *page = new QWidget(m_host.get());
    page->resize(614, 370);
    m_page = new BreakMusicPage(f->music(), f->messages, page);
    auto *box = new BreakMusicBox(f->music(), f->schedule(), f->messages, m_host.get());
    box->setGeometry(620, 0, 408, 104);
    auto *switches = new BreakMusicSwitches(f->schedule(), f->messages, m_host.get());
    switches->setGeometry(1040, 0, 20, 400);
    for (int k = 1; k <= 11; ++k)
        switches->breakMusicCheckBox(k)->move(0, k * 30);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestBreakMusicPageWidget::cleanup()
{
    m_host.reset();
    f.reset();
}

void TestBreakMusicPageWidget::controlsLieApartWithinThePage()
{
    const QStringList names{
        "playlistView",          "playlistFilesCaption",  "playlistOpenButton",
        "playlistVolumeCaption", "playlistVolumeEdit",    "playlistVolumeSlider",
        "playlistProgressBar",   "playlistProgressLabel", "playlistPlayButton",
        "playlistStopButton",    "breakMusicCloseButton", "breakMusicStopAndCloseButton"};
    const QRect room(30, 0, 614 - 30, 370);
    checkLaidOutApart(m_page->parentWidget(), names, room);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(find<QLabel>("playlistFilesCaption")->text(), "Çalacak Müzikleri Seç");
    QCOMPARE(find<QLabel>("playlistVolumeCaption")->text(), "Ses Şiddetini Ayarla");
    QCOMPARE(find<QAbstractButton>("playlistOpenButton")->text(), "Aç");
    QCOMPARE(find<QAbstractButton>("playlistPlayButton")->text(), "Şimdi Çal");
    QCOMPARE(find<QAbstractButton>("playlistStopButton")->text(), "Durdur");
    QCOMPARE(find<QAbstractButton>("breakMusicCloseButton")->text(), "Sayfayı Kapat");
    QCOMPARE(find<QAbstractButton>("breakMusicStopAndCloseButton")->text(),
             "Müziği Durdur Sayfayı Kapat");
    QCOMPARE(find<QLabel>("playlistProgressLabel")->text(), "Velorin");
    QCOMPARE(find<QLineEdit>("playlistVolumeEdit")->text(), "60");
    QCOMPARE(find<QSlider>("playlistVolumeSlider")->value(), 60);
}

void TestBreakMusicPageWidget::viewFollowsThePlaylist()
{
    QCOMPARE(rows(), (QStringList{"teneffus-1.mp3", "teneffus-2.mp3"}));
    f->dialogs.nextFiles = {{"/okul/müzik/Çocuk Şarkısı.mp3", "/okul/b.mp3", "/okul/c.mp3"}};
    find<QAbstractButton>("playlistOpenButton")->click();
    QCOMPARE(rows(), (QStringList{"Çocuk Şarkısı.mp3", "b.mp3", "c.mp3"}));
    QCOMPARE(find<QListWidget>("playlistView")->currentRow(), -1);

    // A playlist whose one entry is an empty line still shows its one row.
    f->dialogs.nextFiles = {{""}};
    find<QAbstractButton>("playlistOpenButton")->click();
    QCOMPARE(f->music().playlist(), QStringList{""});
    QCOMPARE(rows(), QStringList{""});
}

void TestBreakMusicPageWidget::clickingRows()
{
    click(1);
    QCOMPARE(f->music().currentIndex(), 1);
    QVERIFY(f->musicPlayer.log.isEmpty());

    // The current entry moves on without the view (a fall-back to the first
    // entry); clicking the highlighted row again takes it back.
    f->music().setCurrentIndex(0);
    click(1);
    QCOMPARE(f->music().currentIndex(), 1);

    click(0, true);
    QCOMPARE(EngineFixture::opens(f->musicPlayer), QStringList{"teneffus-1.mp3"});
    QVERIFY(f->musicPlayer.isPlaying());

    // The tick moves the highlight with the playlist.
    f->clock.advance(EngineFixture::Track1Ms + 1000);
    QCOMPARE(find<QListWidget>("playlistView")->currentRow(), 1);
    QVERIFY(find<QLabel>("playlistProgressLabel")->text().startsWith(" % "));
    QVERIFY(find<QProgressBar>("playlistProgressBar")->value() > 0);
    find<QAbstractButton>("playlistStopButton")->click();
    QCOMPARE(find<QLabel>("playlistProgressLabel")->text(), "Velorin");
    QCOMPARE(find<QProgressBar>("playlistProgressBar")->value(), 0);
}

void TestBreakMusicPageWidget::volumeSlider()
{
    find<QSlider>("playlistVolumeSlider")->setValue(45); // as the user drags it
    QCOMPARE(find<QLineEdit>("playlistVolumeEdit")->text(), "45");
    QCOMPARE(f->storedSetting("tmuzikses"), "45");
    QCOMPARE(f->mixer.left, levelOf(45));
    QCOMPARE(find<QSlider>("breakMusicVolumeSlider")->value(), 45);

    // "Şimdi Çal" plays at the page's volume first.
    find<QAbstractButton>("playlistPlayButton")->click();
    QCOMPARE(EngineFixture::opens(f->musicPlayer), QStringList{"teneffus-1.mp3"});
}

void TestBreakMusicPageWidget::typedVolume_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("a number") << "35"
                              << "35" << 35 << QStringList{};
    // The box shows the number it was limited to, as soon as it is typed.
    QTest::newRow("too loud") << "250"
                              << "100" << 100 << QStringList{};
    QTest::newRow("no number") << "-"
                               << "-" << 0 << QStringList{"'-' is not a valid integer value"};
}

void TestBreakMusicPageWidget::typedVolume()
{
    QFETCH(QString, keys);
    QFETCH(QString, box);
    QFETCH(int, slider);
    QFETCH(QStringList, errors);
    auto *edit = find<QLineEdit>("playlistVolumeEdit");
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete); // emptied: stores nothing
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->text(), box);
    QCOMPARE(find<QSlider>("playlistVolumeSlider")->value(), slider);
    const int stored = errors.isEmpty() ? slider : 60;
    QCOMPARE(f->storedSetting("tmuzikses"), QString::number(stored));
    QCOMPARE(f->messages.errors, errors);
    // The break slider shows what is stored, and the next track plays at it.
    QCOMPARE(find<QSlider>("breakMusicVolumeSlider")->value(), stored);
    find<QAbstractButton>("playlistPlayButton")->click();
    QCOMPARE(f->mixer.left, levelOf(stored));
}

void TestBreakMusicPageWidget::closeButtonsAskTheWindow()
{
    QSignalSpy close(m_page, &BreakMusicPage::closeRequested);
    QSignalSpy stopAndClose(m_page, &BreakMusicPage::stopAndCloseRequested);
    find<QAbstractButton>("playlistPlayButton")->click();
    find<QAbstractButton>("breakMusicCloseButton")->click();
    QCOMPARE(close.size(), 1);
    QCOMPARE(stopAndClose.size(), 0);
    QVERIFY(f->musicPlayer.isPlaying()); // the music plays on
    find<QAbstractButton>("breakMusicStopAndCloseButton")->click();
    QCOMPARE(close.size(), 1);
    QCOMPARE(stopAndClose.size(), 1);
}

void TestBreakMusicPageWidget::breakBox()
{
    auto *master = find<QCheckBox>("musicInBreaksCheckBox");
    auto *slider = find<QSlider>("breakMusicVolumeSlider");
    QCOMPARE(master->text(), "Teneffüslerde müzik çalsın");
    QCOMPARE(find<QLabel>("breakMusicVolumeCaption")->text(), "Ses Ayarla");
    QCOMPARE(find<QAbstractButton>("breakMusicStopButton")->text(), "Müziği Durdur");
    QVERIFY(!master->isChecked());
    QCOMPARE(slider->value(), 60);

    clickCheckBox(master);
    QVERIFY(f->schedule().musicInBreaks());
    QCOMPARE(f->storedSetting("muzikcalsin"), "True");

    // Moved by the user: stored, the master volume, and the page's slider
    // (not its number box) follow.
    slider->setValue(70);
    QCOMPARE(f->storedSetting("tmuzikses"), "70");
    QCOMPARE(f->mixer.left, levelOf(70));
    QCOMPARE(find<QSlider>("playlistVolumeSlider")->value(), 70);
    QCOMPARE(find<QLineEdit>("playlistVolumeEdit")->text(), "60");

    // "Müziği Durdur": the music stops, the label says so, the bar stays.
    find<QAbstractButton>("playlistPlayButton")->click();
    f->clock.advance(3500);
    const int bar = find<QProgressBar>("playlistProgressBar")->value();
    find<QAbstractButton>("breakMusicStopButton")->click();
    QVERIFY(!f->musicPlayer.isPlaying());
    QCOMPARE(find<QLabel>("playlistProgressLabel")->text(), "Velorin");
    QCOMPARE(find<QProgressBar>("playlistProgressBar")->value(), bar);
    QCOMPARE(f->messages.errors, QStringList());
}

void TestBreakMusicPageWidget::breakBoxOutOfReachWhileABellRings()
{
    auto *slider = find<QSlider>("breakMusicVolumeSlider");
    auto *stop = find<QAbstractButton>("breakMusicStopButton");
    f->engine().startBell(BellEngine::Bell::Teacher);
    QVERIFY(!slider->isEnabled());
    QVERIFY(!stop->isEnabled());
    f->clock.advance(EngineFixture::TeacherBellMs);
    QVERIFY(slider->isEnabled());
    QVERIFY(stop->isEnabled());
}

void TestBreakMusicPageWidget::breakSwitches()
{
    auto *third = find<QCheckBox>("break3MusicCheckBox");
    auto *fourth = find<QCheckBox>("break4MusicCheckBox");
    QVERIFY(find<QCheckBox>("break1MusicCheckBox"));
    QVERIFY(find<QCheckBox>("break11MusicCheckBox"));
    QVERIFY(third->isChecked()); // as loaded
    QVERIFY(!fourth->isChecked());

    clickCheckBox(fourth);
    QVERIFY(f->schedule().musicAfter(4));
    QCOMPARE(f->storedSetting("ten4"), "True");
    clickCheckBox(third);
    QVERIFY(!f->schedule().musicAfter(3));
    QCOMPARE(f->storedSetting("ten3"), "False");

    // A switch that cannot be stored says so, and stays as clicked.
    QVERIFY(f->folder.sql("ALTER TABLE calmasuresi RENAME TO calmasuresi_gone;"));
    clickCheckBox(third);
    QCOMPARE(f->messages.errors.size(), 1);
    QVERIFY(third->isChecked());
    QVERIFY(f->schedule().musicAfter(3));
}

QTEST_MAIN(TestBreakMusicPageWidget)
#include "TestBreakMusicPageWidget.moc"
