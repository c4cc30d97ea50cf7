// The ceremonies and the broadcast stop in the real window (offscreen), used
// with the mouse: the picture buttons, the panel, the progress bar and the
// check box reach the logic, and what the logic shows reaches the widgets.

#include "CeremonyFixture.h"

#include "app/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QLabel>
#include <QTest>

namespace {

const QDateTime MondayMorning(QDate(2024, 9, 9), QTime(11, 45, 0, 300), Qt::UTC);

} // namespace

class TestCeremonyWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void anthemFromStartToBitir();
    void progressBarClickSeeksWhereTheUserPointed_data();
    void progressBarClickSeeksWhereTheUserPointed();
    void broadcastStopBox();

private:
    template <typename T = QWidget> T *find(const QString &name)
    {
        T *w = m_window->findChild<T *>(name);
        if (!w)
            qWarning("no widget %s", qPrintable(name));
        return w;
    }
    QString panelText(const QString &name) { return find(name)->property("text").toString(); }

    std::unique_ptr<CeremonyFixture> f;
    std::unique_ptr<MainWindow> m_window;
};

void TestCeremonyWindow::init()
{
    f = std::make_unique<CeremonyFixture>(MondayMorning);
    QVERIFY(f->databaseReady);
    f->build();
    m_window = std::make_unique<MainWindow>(*f->shell);
    f->start();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestCeremonyWindow::cleanup()
{
    m_window.reset();
    f.reset();
}

void TestCeremonyWindow::anthemFromStartToBitir()
{
    QVERIFY(find("anthemStartButton")->isVisible());
    QVERIFY(!find("anthemStopButton")->isVisible());
    QVERIFY(!find("anthemSideStopButton")->isEnabled());
    QVERIFY(!find("ceremonyPanel")->isVisible());

    QTest::mouseClick(find("anthemStartButton"), Qt::LeftButton);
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
    QVERIFY(!find<QAction>("dataEntryMenu")->isEnabled());
    QVERIFY(f->bellPlayer.isPlaying());

    auto *bar = find<QAbstractSlider>("ceremonyProgressBar");
    QCOMPARE(bar->maximum(), int(CeremonyFixture::AnthemMs));
    f->clock.advance(3000);
    QCOMPARE(bar->value(), 3000);

    QTest::mouseClick(find("anthemFinishButton"), Qt::LeftButton);
    QVERIFY(!find("ceremonyPanel")->isVisible());
    QVERIFY(find("anthemStartButton")->isVisible());
    QVERIFY(!find("anthemStopButton")->isVisible());
    QVERIFY(!find("anthemSideStopButton")->isEnabled());
    QVERIFY(find("sirenStartButton")->isEnabled());
    QVERIFY(find<QAction>("dataEntryMenu")->isEnabled());
    QVERIFY(!f->bellPlayer.isOpen());
}

void TestCeremonyWindow::progressBarClickSeeksWhereTheUserPointed_data()
{
    QTest::addColumn<double>("share"); // of the bar's width, 1 = its last pixel
    QTest::newRow("left edge") << 0.0;
    QTest::newRow("middle") << 0.5;
    // The very end: the play after the seek starts the siren again.
    QTest::newRow("far right") << 1.0;
}

void TestCeremonyWindow::progressBarClickSeeksWhereTheUserPointed()
{
    QFETCH(double, share);
    QTest::mouseClick(find("sirenStartButton"), Qt::LeftButton);
    f->clock.advance(2500);
    auto *bar = find<QAbstractSlider>("ceremonyProgressBar");
    const QPoint point(qRound(share * (bar->width() - 1)), bar->height() / 2);

    // The progress poll moves the bar while the button is held down.
    QTest::mousePress(bar, Qt::LeftButton, {}, point);
    f->clock.advance(1000);
    QCOMPARE(bar->value(), 3000);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, point);

    QCOMPARE(f->bellPlayer.calls().mid(f->bellPlayer.calls().size() - 2),
             (QStringList{"seek", "play"}));
    const qint64 pointed =
        qRound(double(point.x()) / (bar->width() - 1) * CeremonyFixture::SirenMs);
    QCOMPARE(f->bellPlayer.position(), pointed == CeremonyFixture::SirenMs ? 0 : pointed);
    QVERIFY(f->bellPlayer.isPlaying());
    QVERIFY(find("ceremonyPanel")->isVisible());
}

void TestCeremonyWindow::broadcastStopBox()
{
    auto *box = find<QAbstractButton>("broadcastStopCheckBox");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(box->isChecked());
    QVERIFY(find("broadcastNoticePanel")->isVisible());
    QCOMPARE(panelText("broadcastNoticePanel"), "Zil sistemi durduruldu");
    QCOMPARE(find<QLabel>("broadcastNoticeLabel")->text(),
             "Zil sistemini açmak için \"Yayını Durdur\" işaretini kaldırınız.");
    QVERIFY(!f->shell->clockTick().isClockTickEnabled());

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(!box->isChecked());
    QVERIFY(!find("broadcastNoticePanel")->isVisible());
    QVERIFY(f->shell->clockTick().isClockTickEnabled());
}

QTEST_MAIN(TestCeremonyWindow)
#include "TestCeremonyWindow.moc"
