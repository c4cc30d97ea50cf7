// The bell sound page's files and durations: a chosen bell file waits in the
// settings row until the next write, "Kaydet" stores a band and shows it on
// the bell-test panel, only usable durations are ever stored, and the anthem
// file is stored at once.

#include "../engine/EngineFixture.h"
#include "../store/StoreTrouble.h"

#include "engine/BellTestControls.h"
#include "sounds/BellSounds.h"

#include <QTest>

using Bell = BellEngine::Bell;
Q_DECLARE_METATYPE(BellEngine::Bell)

class TestBellSoundSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startupShowsFilesAndDurations();
    void chosenFileWaitsForTheNextWrite();
    void cancelledDialogsChangeNothing_data();
    void cancelledDialogsChangeNothing();
    void saveBand_data();
    void saveBand();
    void unusableDurationNeverReachesTheRow();
    void anthemFileIsStoredAtOnce();
    void saveDuringALockIsRefusedAtOnceAndKeptForTheNextSave();

private:
    QString text(const QString &control) { return c().text(c().control(control)); }
    ControlModel &c() { return f->controls(); }
    std::unique_ptr<EngineFixture> f;
};

void TestBellSoundSettings::init()
{
    f = std::make_unique<EngineFixture>(QDateTime(QDate(2026, 12, 14), QTime(7, 0)));
    QVERIFY(f->databaseReady);
}

void TestBellSoundSettings::cleanup()
{
    f.reset();
}

void TestBellSoundSettings::startupShowsFilesAndDurations()
{
    QVERIFY(f->folder.sql("UPDATE calmasuresi SET istmars = '/okul/marş/İstiklal Marşı.mp3', "
                          "derscikis = 'abc';"));
    f->start();
    QCOMPARE(text("studentBellFileEdit"), "zil-ogrenci.mp3");
    QCOMPARE(text("teacherBellFileEdit"), "zil-ogretmen.mp3");
    QCOMPARE(text("exitBellFileEdit"), "zil-cikis.mp3");
    QCOMPARE(text("anthemFileEdit"), "İstiklal Marşı.mp3");
    QCOMPARE(text("studentBellDurationEdit"), "10");
    QCOMPARE(text("teacherBellDurationEdit"), "10");
    QCOMPARE(text("exitBellDurationEdit"), "abc"); // shown as stored
    QCOMPARE(text("studentBellInfoLabel"), "zil-ogrenci.mp3     10 sn ");
    // Showing the stored row leaves nothing waiting in it.
    QVERIFY(!f->store().settingsRow().hasPendingChanges());
    QVERIFY(f->messages.errors.isEmpty());
}

void TestBellSoundSettings::chosenFileWaitsForTheNextWrite()
{
    f->start();
    const QString chosen = "/okul/sesler/okul zili.mp3";
    const QString old = f->storedSetting("ogrzili");
    f->dialogs.nextFiles = {{chosen}};
    c().userClick(c().control("studentBellFileButton"));
    QCOMPARE(f->dialogs.shownFilters,
             (QList<QStringList>{{"Ses Dosyası (*.wav *.snd *.au *.aif *.aifc *.aiff *.wma *.mp2 "
                                  "*.mp3 *.adts *.adt *.aac *.m4a *.ogg *.oga *.opus *.flac)",
                                  "Tüm Dosyalar (*)"}}));
    QCOMPARE(text("studentBellFileEdit"), "okul zili.mp3");
    QCOMPARE(f->storedSetting("ogrzili"), old);

    // The next bell already rings the chosen file.
    f->bellPlayer.addFile(chosen, 3000);
    c().userClick(c().control("studentBellPlayButton"));
    QCOMPARE(EngineFixture::opens(f->bellPlayer).last(), "okul zili.mp3");
    c().userClick(c().control("studentBellStopButton"));

    // The page is closed without "Kaydet"; the teacher's slider on the main
    // page writes the row, and the chosen file goes with it.
    c().userSetValue(c().control("teacherBellVolumeSlider"), 42);
    QCOMPARE(f->storedSetting("ogretgirses"), "42");
    QCOMPARE(f->storedSetting("ogrzili"), chosen);
    QCOMPARE(text("studentBellInfoLabel"), "zil-ogrenci.mp3     10 sn ");

    c().userClick(c().control("studentBellSaveButton"));
    QCOMPARE(text("studentBellInfoLabel"), "okul zili.mp3     10 sn ");
    QVERIFY(f->messages.errors.isEmpty());
}

void TestBellSoundSettings::cancelledDialogsChangeNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::newRow("student") << "studentBellFileButton"
                             << "studentBellFileEdit";
    QTest::newRow("teacher") << "teacherBellFileButton"
                             << "teacherBellFileEdit";
    QTest::newRow("exit") << "exitBellFileButton"
                          << "exitBellFileEdit";
    QTest::newRow("anthem") << "anthemFileButton"
                            << "anthemFileEdit";
}

void TestBellSoundSettings::cancelledDialogsChangeNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    f->start();
    const QString shown = text(box);
    f->dialogs.nextFiles = {{}};
    c().userClick(c().control(button));
    QCOMPARE(f->dialogs.shownFilters.size(), 1);
    QCOMPARE(f->dialogs.shownFilters.first(), BellSounds::fileFilters());
    QCOMPARE(text(box), shown);
    QVERIFY(!f->store().settingsRow().hasPendingChanges());
}

void TestBellSoundSettings::saveBand_data()
{
    QTest::addColumn<Bell>("bell");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: not a usable duration
    QTest::addColumn<QString>("bandName");
    QTest::newRow("student 10") << Bell::Student << "student"
                                << "10"
                                << "10"
                                << "";
    QTest::newRow("teacher 1") << Bell::Teacher << "teacher"
                               << "1"
                               << "1"
                               << "";
    QTest::newRow("exit 3600, blanks around") << Bell::Exit << "exit"
                                              << " 3600 "
                                              << "3600"
                                              << "";
    QTest::newRow("student 0") << Bell::Student << "student"
                               << "0"
                               << ""
                               << "Öğrenci Zili";
    QTest::newRow("teacher 3601") << Bell::Teacher << "teacher"
                                  << "3601"
                                  << ""
                                  << "Öğretmen Zili";
    QTest::newRow("exit abc") << Bell::Exit << "exit"
                              << "abc"
                              << ""
                              << "Çıkış Zili";
    QTest::newRow("exit emptied") << Bell::Exit << "exit"
                                  << ""
                                  << ""
                                  << "Çıkış Zili";
    QTest::newRow("student negative") << Bell::Student << "student"
                                      << "-5"
                                      << ""
                                      << "Öğrenci Zili";
    QTest::newRow("teacher fraction") << Bell::Teacher << "teacher"
                                      << "2.5"
                                      << ""
                                      << "Öğretmen Zili";
}

void TestBellSoundSettings::saveBand()
{
    QFETCH(Bell, bell);
    QFETCH(QString, prefix);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, bandName);
    f->start();
    const QString fileColumn = BellEngine::fileColumn(bell);
    const QString durationColumn = BellEngine::durationColumn(bell);
    const QString oldFile = f->storedSetting(fileColumn);
    const QString oldDuration = f->storedSetting(durationColumn);
    const QString oldInfo = text(prefix + "BellInfoLabel");

    f->dialogs.nextFiles = {{"/okul/sesler/yeni.mp3"}};
    c().userClick(c().control(prefix + "BellFileButton"));
    c().userSetText(c().control(prefix + "BellDurationEdit"), typed);
    c().userClick(c().control(prefix + "BellSaveButton"));

    if (!stored.isEmpty()) {
        QCOMPARE(f->messages.notices, QStringList());
        QCOMPARE(f->storedSetting(fileColumn), "/okul/sesler/yeni.mp3");
        QCOMPARE(f->storedSetting(durationColumn), stored);
        QCOMPARE(text(prefix + "BellInfoLabel"), "yeni.mp3     " + stored + " sn ");
    } else {
        // A clear message naming the band, and nothing of the band stored.
        QCOMPARE(f->messages.notices, QStringList{BellSounds::badDurationMessage(bell)});
        QVERIFY(f->messages.notices.first().startsWith(bandName + " kaydedilmedi."));
        QVERIFY(f->messages.notices.first().contains("3600"));
        QCOMPARE(f->storedSetting(fileColumn), oldFile);
        QCOMPARE(f->storedSetting(durationColumn), oldDuration);
        QCOMPARE(text(prefix + "BellInfoLabel"), oldInfo);
        QCOMPARE(text(prefix + "BellDurationEdit"), typed); // left for the user to correct
    }
    QVERIFY(f->messages.errors.isEmpty());
}

void TestBellSoundSettings::unusableDurationNeverReachesTheRow()
{
    // The bells read the row as it stands, and any write stores it.
    f->start();
    const Control duration = c().control("studentBellDurationEdit");
    c().userSetText(duration, "12");
    QCOMPARE(f->store().setting("ogrgiris"), "12"); // waiting, used by the next bell
    QCOMPARE(f->storedSetting("ogrgiris"), "10");

    // Deleting the digits, then typing what no bell can use.
    for (const char *typed : {"1", "", "abc", "0"})
        c().userSetText(duration, QString::fromUtf8(typed));
    QCOMPARE(f->store().setting("ogrgiris"), "10");            // back to what is stored
    c().userSetValue(c().control("exitBellVolumeSlider"), 30); // writes the row
    QCOMPARE(f->storedSetting("ogrgiris"), "10");

    c().userSetText(duration, "25");
    c().userSetValue(c().control("exitBellVolumeSlider"), 31);
    QCOMPARE(f->storedSetting("ogrgiris"), "25");
    QCOMPARE(text("studentBellInfoLabel"), "zil-ogrenci.mp3     10 sn "); // until "Kaydet"
    QVERIFY(f->messages.errors.isEmpty());
    QVERIFY(f->messages.notices.isEmpty());
}

void TestBellSoundSettings::anthemFileIsStoredAtOnce()
{
    f->start();
    const QString chosen = "/okul/marş/İstiklal Marşı.mp3";
    f->dialogs.nextFiles = {{chosen}};
    c().userClick(c().control("anthemFileButton"));
    QCOMPARE(text("anthemFileEdit"), "İstiklal Marşı.mp3");
    QCOMPARE(f->storedSetting("istmars"), chosen);
    QVERIFY(!f->store().settingsRow().hasPendingChanges());
}

void TestBellSoundSettings::saveDuringALockIsRefusedAtOnceAndKeptForTheNextSave()
{
    // "Kaydet" while another program writes the file: the error the user
    // knows from any failed save, at once (the holder would give the lock up
    // after two seconds, so a save that waited would go through).
    f->start();
    HeldLock lock(f->folder.file("gunsaat.mdb"), HeldLock::Reserved);
    QVERIFY2(lock.error().isEmpty(), qPrintable(lock.error()));
    c().userSetText(c().control("studentBellDurationEdit"), "12");
    c().userClick(c().control("studentBellSaveButton"));
    QVERIFY(lock.isHeld());
    QCOMPARE(f->messages.errors.size(), 1);
    QVERIFY2(f->messages.errors.first().startsWith("Veritabanına yazılamadı: " +
                                                   f->folder.file("gunsaat.mdb")),
             qPrintable(f->messages.errors.first()));
    QCOMPARE(text("studentBellInfoLabel"), "zil-ogrenci.mp3     10 sn "); // not saved
    QCOMPARE(f->storedSetting("ogrgiris"), "10");
    QCOMPARE(f->store().setting("ogrgiris"), "12"); // waiting in the row, as typed

    lock.release();
    c().userClick(c().control("studentBellSaveButton"));
    QCOMPARE(f->storedSetting("ogrgiris"), "12");
    QCOMPARE(text("studentBellInfoLabel"), "zil-ogrenci.mp3     12 sn ");
    QCOMPARE(f->messages.errors.size(), 1);
}

QTEST_GUILESS_MAIN(TestBellSoundSettings)
#include "TestBellSoundSettings.moc"
