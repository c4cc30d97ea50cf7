// The bell sound files and durations in the whole program: a chosen bell
// file waits in the settings row until the next write, "Kaydet" stores a
// band and shows it on the bell-test panel, only usable durations are ever
// stored, and the anthem file is stored at once.

#include "../engine/EngineFixture.h"
#include "../store/StoreTrouble.h"

#include "engine/BellTestControls.h"
#include "sounds/BellSounds.h"

#include <QTest>

Q_DECLARE_METATYPE(Bell)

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
    BellSounds &sounds() { return f->shell->bellSounds(); }
    // The band's summary on the bell-test panel.
    QString infoLine(Bell bell) { return f->bellTest().state().row(bell).infoLine; }
    // A bell's sound as the file holds it.
    Settings::BellSound storedSound(Bell bell) const
    {
        Store other(f->folder.path());
        other.openStore();
        return other.settings().bell(bell);
    }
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
    QCOMPARE(sounds().sound(Bell::Student).file, f->sound("zil-ogrenci.mp3"));
    QCOMPARE(sounds().sound(Bell::Teacher).file, f->sound("zil-ogretmen.mp3"));
    QCOMPARE(sounds().sound(Bell::Exit).file, f->sound("zil-cikis.mp3"));
    QCOMPARE(sounds().anthemFile(), "/okul/marş/İstiklal Marşı.mp3");
    QCOMPARE(sounds().sound(Bell::Student).seconds, "10");
    QCOMPARE(sounds().sound(Bell::Teacher).seconds, "10");
    QCOMPARE(sounds().sound(Bell::Exit).seconds, "abc"); // shown as stored
    QCOMPARE(infoLine(Bell::Student), "zil-ogrenci.mp3     10 sn ");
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
    sounds().chooseBellFile(Bell::Student);
    QCOMPARE(f->dialogs.shownFilters,
             (QList<QStringList>{{"Ses Dosyası (*.wav *.snd *.au *.aif *.aifc *.aiff *.wma *.mp2 "
                                  "*.mp3 *.adts *.adt *.aac *.m4a *.ogg *.oga *.opus *.flac)",
                                  "Tüm Dosyalar (*)"}}));
    QCOMPARE(sounds().sound(Bell::Student).file, chosen);
    QCOMPARE(f->storedSetting("ogrzili"), old);

    // The next bell already rings the chosen file.
    f->bellPlayer.addFile(chosen, 3000);
    f->engine().startBell(Bell::Student);
    QCOMPARE(EngineFixture::opens(f->bellPlayer).last(), "okul zili.mp3");
    f->engine().stopBell(Bell::Student);

    // The page is closed without "Kaydet"; the teacher's slider on the main
    // page writes the row, and the chosen file goes with it.
    f->engine().applyBellVolume(Bell::Teacher, 42);
    QCOMPARE(f->storedSetting("ogretgirses"), "42");
    QCOMPARE(f->storedSetting("ogrzili"), chosen);
    QCOMPARE(infoLine(Bell::Student), "zil-ogrenci.mp3     10 sn ");

    sounds().saveBellSound(Bell::Student);
    QCOMPARE(infoLine(Bell::Student), "okul zili.mp3     10 sn ");
    QVERIFY(f->messages.errors.isEmpty());
}

void TestBellSoundSettings::cancelledDialogsChangeNothing_data()
{
    QTest::addColumn<Bell>("bell");
    QTest::addColumn<bool>("anthem"); // the anthem's dialog instead of the bell's
    QTest::newRow("student") << Bell::Student << false;
    QTest::newRow("teacher") << Bell::Teacher << false;
    QTest::newRow("exit") << Bell::Exit << false;
    QTest::newRow("anthem") << Bell::Student << true;
}

void TestBellSoundSettings::cancelledDialogsChangeNothing()
{
    QFETCH(Bell, bell);
    QFETCH(bool, anthem);
    f->start();
    const Settings::BellSound shown = sounds().sound(bell);
    const QString shownAnthem = sounds().anthemFile();
    f->dialogs.nextFiles = {{}};
    if (anthem)
        sounds().chooseAnthemFile();
    else
        sounds().chooseBellFile(bell);
    QCOMPARE(f->dialogs.shownFilters.size(), 1);
    QCOMPARE(f->dialogs.shownFilters.first(), BellSounds::fileFilters());
    QCOMPARE(sounds().sound(bell), shown);
    QCOMPARE(sounds().anthemFile(), shownAnthem);
    QVERIFY(!f->store().settingsRow().hasPendingChanges());
}

void TestBellSoundSettings::saveBand_data()
{
    QTest::addColumn<Bell>("bell");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: not a usable duration
    QTest::addColumn<QString>("bandName");
    QTest::newRow("student 10") << Bell::Student << "10"
                                << "10"
                                << "";
    QTest::newRow("teacher 1") << Bell::Teacher << "1"
                               << "1"
                               << "";
    QTest::newRow("exit 3600, blanks around") << Bell::Exit << " 3600 "
                                              << "3600"
                                              << "";
    QTest::newRow("student 0") << Bell::Student << "0"
                               << ""
                               << "Öğrenci Zili";
    QTest::newRow("teacher 3601") << Bell::Teacher << "3601"
                                  << ""
                                  << "Öğretmen Zili";
    QTest::newRow("exit abc") << Bell::Exit << "abc"
                              << ""
                              << "Çıkış Zili";
    QTest::newRow("exit emptied") << Bell::Exit << ""
                                  << ""
                                  << "Çıkış Zili";
    QTest::newRow("student negative") << Bell::Student << "-5"
                                      << ""
                                      << "Öğrenci Zili";
    QTest::newRow("teacher fraction") << Bell::Teacher << "2.5"
                                      << ""
                                      << "Öğretmen Zili";
}

void TestBellSoundSettings::saveBand()
{
    QFETCH(Bell, bell);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, bandName);
    f->start();
    const Settings::BellSound oldSound = storedSound(bell);
    const QString oldInfo = infoLine(bell);

    f->dialogs.nextFiles = {{"/okul/sesler/yeni.mp3"}};
    sounds().chooseBellFile(bell);
    sounds().typeDuration(bell, typed);
    sounds().saveBellSound(bell);

    const Settings::BellSound written = storedSound(bell);
    if (!stored.isEmpty()) {
        QCOMPARE(f->messages.notices, QStringList());
        QCOMPARE(written.file, "/okul/sesler/yeni.mp3");
        QCOMPARE(written.seconds, stored);
        QCOMPARE(infoLine(bell), "yeni.mp3     " + stored + " sn ");
    } else {
        // A clear message naming the band, and nothing of the band stored.
        QCOMPARE(f->messages.notices, QStringList{BellSounds::badDurationMessage(bell)});
        QVERIFY(f->messages.notices.first().startsWith(bandName + " kaydedilmedi."));
        QVERIFY(f->messages.notices.first().contains("3600"));
        QCOMPARE(written.file, oldSound.file);
        QCOMPARE(written.seconds, oldSound.seconds);
        QCOMPARE(infoLine(bell), oldInfo);
        QCOMPARE(sounds().sound(bell).seconds, typed); // left for the user to correct
    }
    QVERIFY(f->messages.errors.isEmpty());
}

void TestBellSoundSettings::unusableDurationNeverReachesTheRow()
{
    // The bells read the row as it stands, and any write stores it.
    f->start();
    sounds().typeDuration(Bell::Student, "12");
    QCOMPARE(f->store().setting("ogrgiris"), "12"); // waiting, used by the next bell
    QCOMPARE(f->storedSetting("ogrgiris"), "10");

    // Deleting the digits, then typing what no bell can use.
    for (const char *typed : {"1", "", "abc", "0"})
        sounds().typeDuration(Bell::Student, QString::fromUtf8(typed));
    QCOMPARE(f->store().setting("ogrgiris"), "10"); // back to what is stored
    f->engine().applyBellVolume(Bell::Exit, 30);    // writes the row
    QCOMPARE(f->storedSetting("ogrgiris"), "10");

    sounds().typeDuration(Bell::Student, "25");
    f->engine().applyBellVolume(Bell::Exit, 31);
    QCOMPARE(f->storedSetting("ogrgiris"), "25");
    QCOMPARE(infoLine(Bell::Student), "zil-ogrenci.mp3     10 sn "); // until "Kaydet"
    QVERIFY(f->messages.errors.isEmpty());
    QVERIFY(f->messages.notices.isEmpty());
}

void TestBellSoundSettings::anthemFileIsStoredAtOnce()
{
    f->start();
    const QString chosen = "/okul/marş/İstiklal Marşı.mp3";
    f->dialogs.nextFiles = {{chosen}};
    sounds().chooseAnthemFile();
    QCOMPARE(sounds().anthemFile(), chosen);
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
    sounds().typeDuration(Bell::Student, "12");
    sounds().saveBellSound(Bell::Student);
    QVERIFY(lock.isHeld());
    QCOMPARE(f->messages.errors.size(), 1);
    QVERIFY2(f->messages.errors.first().startsWith("Veritabanına yazılamadı: " +
                                                   f->folder.file("gunsaat.mdb")),
             qPrintable(f->messages.errors.first()));
    QCOMPARE(infoLine(Bell::Student), "zil-ogrenci.mp3     10 sn "); // not saved
    QCOMPARE(f->storedSetting("ogrgiris"), "10");
    QCOMPARE(f->store().setting("ogrgiris"), "12"); // waiting in the row, as typed

    lock.release();
    sounds().saveBellSound(Bell::Student);
    QCOMPARE(f->storedSetting("ogrgiris"), "12");
    QCOMPARE(infoLine(Bell::Student), "zil-ogrenci.mp3     12 sn ");
    QCOMPARE(f->messages.errors.size(), 1);
}

QTEST_GUILESS_MAIN(TestBellSoundSettings)
#include "TestBellSoundSettings.moc"
