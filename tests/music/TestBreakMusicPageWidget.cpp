// The break-music page on screen (offscreen): its widgets carry the control
// names and stay apart within the page; the playlist view follows the
// playlist, and clicking its rows selects and plays them.

#include "EngineFixture.h"
#include "LaidOutApart.h"

#include "app/ControlBinder.h"
#include "music/BreakMusicPage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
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

private:
    template <typename T = QWidget> T *find(const QString &name)
    {
        T *w = m_page->findChild<T *>(name);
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

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<QWidget> m_page;
    std::unique_ptr<ControlBinder> m_binder;
};

void TestBreakMusicPageWidget::init()
{
    f = std::make_unique<EngineFixture>(QDateTime(QDate(2024, 9, 9), QTime(12, 0), Qt::UTC));
    QVERIFY(f->databaseReady);
    f->start();
    m_page = std::make_unique<QWidget>(); // stands for the page's frame
    m_page->resize(614, 370);
    new BreakMusicPage(f->music(), f->controls().declare(QStringLiteral("breakMusicCloseButton")),
                       f->controls().declare(QStringLiteral("breakMusicStopAndCloseButton")),
                       m_page.get());
    m_binder = std::make_unique<ControlBinder>(f->controls(), m_page.get());
    m_binder->bindAll();
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestBreakMusicPageWidget::cleanup()
{
    m_binder.reset();
    m_page.reset();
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
    checkLaidOutApart(m_page.get(), names, room);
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
}

QTEST_MAIN(TestBreakMusicPageWidget)
#include "TestBreakMusicPageWidget.moc"
