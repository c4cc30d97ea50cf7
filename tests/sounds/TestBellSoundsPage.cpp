// The bell sound page on screen (offscreen): its widgets lie apart within the
// page, show what the bell sound settings hold, and working them drives the
// settings.

#include "FakeFileDialogs.h"
#include "FakeMessages.h"
#include "LaidOutApart.h"
#include "TempFolder.h"

#include "sounds/BellSounds.h"
#include "sounds/BellSoundsPage.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(Bell)

class TestBellSoundsPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlsLieApartWithinThePage();
    void fileBoxesAreReadOnly();
    void showsWhatTheSettingsHold();
    void workingTheWidgets();
    void typedVolumeIsCorrectedInTheBox();
    void closeButtonAsksToClose();

private:
    template <typename T = QWidget> T *find(const QString &name)
    {
        T *w = m_page->findChild<T *>(name);
        if (!w)
            qWarning("no widget %s", qPrintable(name));
        return w;
    }
    QString stored(Bell bell) const
    {
        Store other(m_folder->path());
        other.openStore();
        return other.settings().bell(bell).volume;
    }

    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<Store> m_store;
    FakeFileDialogs m_dialogs;
    FakeMessages m_messages;
    std::unique_ptr<BellSounds> m_sounds;
    std::unique_ptr<QWidget> m_page;
    BellSoundsPage *m_contents = nullptr;
};

void TestBellSoundsPage::init()
{
    m_folder = std::make_unique<TempFolder>();
    QVERIFY(m_folder->installDatabase());
    m_store = std::make_unique<Store>(m_folder->path());
    m_store->openStore();
    m_dialogs = {};
    m_messages = {};
    m_sounds = std::make_unique<BellSounds>(*m_store, m_dialogs, m_messages);
    for (Bell bell : RingingBells)
        m_sounds->loadVolume(bell);
    m_sounds->loadFiles();
    m_page = std::make_unique<QWidget>(); // stands for the page's frame
    m_page->resize(614, 370);
    m_contents = new BellSoundsPage(*m_sounds, m_page.get());
    m_page->show();
}

void TestBellSoundsPage::cleanup()
{
    m_page.reset();
    m_sounds.reset();
    m_store.reset();
    m_folder.reset();
}

void TestBellSoundsPage::controlsLieApartWithinThePage()
{
    QStringList names{"anthemFileEdit", "anthemFileButton", "bellSoundsCloseButton"};
    for (const char *bell : {"student", "teacher", "exit"})
        for (const char *control : {"BellFileEdit", "BellFileButton", "BellDurationEdit",
                                    "BellVolumeScrollBar", "BellVolumeEdit", "BellSaveButton"})
            names << QLatin1String(bell) + QLatin1String(control);
    // Right of the caption strip, inside the page, and no two on each other.
    const QRect room(30, 0, 614 - 30, 370);
    checkLaidOutApart(m_page.get(), names, room);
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
    QCOMPARE(find<QLineEdit>("exitBellFileEdit")->text(), "zil-cikis.mp3");
    QVERIFY(!find<QLineEdit>("exitBellDurationEdit")->isReadOnly());
}

void TestBellSoundsPage::showsWhatTheSettingsHold()
{
    // What the program changes shows, on the band of its bell only.
    m_sounds->followChosenVolume(Bell::Exit, 44);
    QCOMPARE(find<QScrollBar>("exitBellVolumeScrollBar")->value(), 44);
    QCOMPARE(find<QLineEdit>("exitBellVolumeEdit")->text(), "44");
    QCOMPARE(find<QLineEdit>("studentBellVolumeEdit")->text(), "80");

    QVERIFY(m_folder->sql("UPDATE calmasuresi SET ogretgiris = '25', "
                          "istmars = '/okul/marş/İstiklal Marşı.mp3';"));
    m_store->openStore();
    m_sounds->loadFiles();
    QCOMPARE(find<QLineEdit>("teacherBellDurationEdit")->text(), "25");
    QCOMPARE(find<QLineEdit>("studentBellDurationEdit")->text(), "10");
    QCOMPARE(find<QLineEdit>("anthemFileEdit")->text(), "İstiklal Marşı.mp3");
}

void TestBellSoundsPage::workingTheWidgets()
{
    QSignalSpy saved(m_sounds.get(), &BellSounds::bellSoundSaved);
    m_dialogs.nextFiles = {{"/okul/sesler/çıkış zili.mp3"}};
    find<QAbstractButton>("exitBellFileButton")->click();
    QCOMPARE(find<QLineEdit>("exitBellFileEdit")->text(), "çıkış zili.mp3");

    auto *duration = find<QLineEdit>("exitBellDurationEdit");
    duration->selectAll();
    QTest::keyClicks(duration, "20");
    find<QAbstractButton>("exitBellSaveButton")->click();
    Store other(m_folder->path());
    other.openStore();
    QCOMPARE(other.settings().bell(Bell::Exit).seconds, "20");
    QCOMPARE(other.settings().bell(Bell::Exit).file, "/okul/sesler/çıkış zili.mp3");
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().first().value<Bell>(), Bell::Exit);

    find<QScrollBar>("studentBellVolumeScrollBar")->setValue(35); // as the user drags it
    QCOMPARE(find<QLineEdit>("studentBellVolumeEdit")->text(), "35");
    QCOMPARE(stored(Bell::Student), "35");

    m_dialogs.nextFiles = {{"/okul/marş/marş.mp3"}};
    find<QAbstractButton>("anthemFileButton")->click();
    QCOMPARE(find<QLineEdit>("anthemFileEdit")->text(), "marş.mp3");
    QCOMPARE(m_sounds->anthemFile(), "/okul/marş/marş.mp3");
    QVERIFY(m_messages.errors.isEmpty());
}

void TestBellSoundsPage::typedVolumeIsCorrectedInTheBox()
{
    auto *volume = find<QLineEdit>("teacherBellVolumeEdit");
    volume->selectAll();
    QTest::keyClicks(volume, "150");
    QCOMPARE(volume->text(), "100");
    QCOMPARE(find<QScrollBar>("teacherBellVolumeScrollBar")->value(), 100);
    QCOMPARE(stored(Bell::Teacher), "100");

    // Emptied, the box shows 0; a text that is no number stays for the user
    // to correct, and the scroll bar keeps its place.
    volume->selectAll();
    QTest::keyClick(volume, Qt::Key_Backspace);
    QCOMPARE(volume->text(), "0");
    QCOMPARE(find<QScrollBar>("teacherBellVolumeScrollBar")->value(), 0);
    QCOMPARE(stored(Bell::Teacher), "0");
    volume->selectAll();
    QTest::keyClicks(volume, "-");
    QCOMPARE(volume->text(), "-");
    QCOMPARE(find<QScrollBar>("teacherBellVolumeScrollBar")->value(), 0);
    QCOMPARE(m_messages.errors, QStringList{"'-' is not a valid integer value"});
}

void TestBellSoundsPage::closeButtonAsksToClose()
{
    QSignalSpy close(m_contents, &BellSoundsPage::closeRequested);
    find<QAbstractButton>("bellSoundsCloseButton")->click();
    QCOMPARE(close.size(), 1);
}

QTEST_MAIN(TestBellSoundsPage)
#include "TestBellSoundsPage.moc"
