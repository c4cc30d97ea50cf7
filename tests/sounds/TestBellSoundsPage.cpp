// The bell sound page on screen (offscreen): its widgets carry the control
// names and stay apart within the page, and working them drives the bell
// sound settings through the binder.

#include "../engine/EngineFixture.h"
#include "LaidOutApart.h"

#include "app/ControlBinder.h"
#include "sounds/BellSoundsPage.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

// Each test builds a fresh fixture, a bare frame holding a BellSoundsPage and a binder that ties
// the declared controls to the page's widgets.
class TestBellSoundsPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlsLieApartWithinThePage();
    void fileBoxesAreReadOnly();
    void workingTheWidgets();

private:
    // Looks a widget up by object name under the page; when none is found it logs the name and
    // returns null.
    template <typename T = QWidget> T *find(const QString &name)
    {
        T *w = m_page->findChild<T *>(name);
        if (!w)
            qWarning("no widget %s", qPrintable(name));
        return w;
    }

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<QWidget> m_page;
    std::unique_ptr<ControlBinder> m_binder;
};

void TestBellSoundsPage::init()
{
    // A fixed moment in UTC keeps every run the same.
    f = std::make_unique<EngineFixture>(QDateTime(QDate(2024, 9, 9), QTime(7, 0), Qt::UTC));
    QVERIFY(f->databaseReady);
    f->start();
    m_page = std::make_unique<QWidget>(); // stands for the page's frame
    // The size is the page room that controlsLieApartWithinThePage checks against.
    m_page->resize(614, 370);
    // The page is parented to m_page and goes with it; the close button's control is declared
    // before the page is built.
    new BellSoundsPage(f->shell->bellSounds(),
                       f->controls().declare(QStringLiteral("bellSoundsCloseButton")),
                       m_page.get());
    // Made after the page so that bindAll can find its named widgets.
    m_binder = std::make_unique<ControlBinder>(f->controls(), m_page.get());
    m_binder->bindAll();
    m_page->show();
}

void TestBellSoundsPage::cleanup()
{
    // The binder goes first, before the widgets it is bound to.
    m_binder.reset();
    m_page.reset();
    f.reset();
}

void TestBellSoundsPage::controlsLieApartWithinThePage()
{
    // Three page-wide controls, plus six for each of the three bells, make 21 names.
    QStringList names{"anthemFileEdit", "anthemFileButton", "bellSoundsCloseButton"};
    for (const char *bell : {"student", "teacher", "exit"})
        for (const char *control : {"BellFileEdit", "BellFileButton", "BellDurationEdit",
                                    "BellVolumeScrollBar", "BellVolumeEdit", "BellSaveButton"})
            names << QLatin1String(bell) + QLatin1String(control);
    // Right of the caption strip, inside the page, and no two on each other.
    const QRect room(30, 0, 614 - 30, 370);
    checkLaidOutApart(m_page.get(), names, room);
    // If the layout check failed, the checks below are skipped.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(find<QAbstractButton>("studentBellFileButton")->text(), "Müzik Seç");
    QCOMPARE(find<QAbstractButton>("exitBellSaveButton")->text(), "Kaydet");
    QCOMPARE(find<QAbstractButton>("anthemFileButton")->text(), "Aç");
    QCOMPARE(find<QAbstractButton>("bellSoundsCloseButton")->text(), "Sayfayı Kapat");
    auto *scrollBar = find<QScrollBar>("teacherBellVolumeScrollBar");
    QCOMPARE(scrollBar->minimum(), 0);
    QCOMPARE(scrollBar->maximum(), 100);
    QCOMPARE(scrollBar->pageStep(), 1);
    QCOMPARE(scrollBar->value(), 80); // the stored volume
}

void TestBellSoundsPage::fileBoxesAreReadOnly()
{
    for (const char *name :
         {"studentBellFileEdit", "teacherBellFileEdit", "exitBellFileEdit", "anthemFileEdit"})
        QVERIFY2(find<QLineEdit>(QString::fromLatin1(name))->isReadOnly(), name);
    // The box shows only the file name, without its folder.
    QCOMPARE(find<QLineEdit>("exitBellFileEdit")->text(), "zil-cikis.mp3");
    QVERIFY(!find<QLineEdit>("exitBellDurationEdit")->isReadOnly());
}

void TestBellSoundsPage::workingTheWidgets()
{
    // The fake dialog's answer for the next file button click.
    f->dialogs.nextFiles = {{"/okul/sesler/çıkış zili.mp3"}};
    find<QAbstractButton>("exitBellFileButton")->click();
    // Only the base name of the chosen path is shown.
    QCOMPARE(find<QLineEdit>("exitBellFileEdit")->text(), "çıkış zili.mp3");

    auto *duration = find<QLineEdit>("exitBellDurationEdit");
    duration->selectAll();
    QTest::keyClicks(duration, "20");
    find<QAbstractButton>("exitBellSaveButton")->click();
    // The save button writes the typed duration and the full path of the chosen file.
    QCOMPARE(f->storedSetting("derscikis"), "20");
    QCOMPARE(f->storedSetting("derscikzili"), "/okul/sesler/çıkış zili.mp3");
    // The info label reads the file name, five spaces, the duration and " sn ".
    QCOMPARE(f->controls().text(f->controls().control("exitBellInfoLabel")),
             "çıkış zili.mp3     20 sn ");

    find<QScrollBar>("studentBellVolumeScrollBar")->setValue(35); // as the user drags it
    QCOMPARE(find<QLineEdit>("studentBellVolumeEdit")->text(), "35");
    QCOMPARE(f->storedSetting("ogrgirses"), "35");

    auto *volume = find<QLineEdit>("teacherBellVolumeEdit");
    volume->selectAll();
    // Typing 150 into the teacher box limits it at once to 100, moves the scroll bar to match and
    // stores the limited value.
    QTest::keyClicks(volume, "150");
    QCOMPARE(volume->text(), "100");
    QCOMPARE(find<QScrollBar>("teacherBellVolumeScrollBar")->value(), 100);
    QCOMPARE(f->storedSetting("ogretgirses"), "100");
    QVERIFY(f->messages.errors.isEmpty());
}

QTEST_MAIN(TestBellSoundsPage)
#include "TestBellSoundsPage.moc"
