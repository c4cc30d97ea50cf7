// The bell sound settings on their own: a real settings file, file dialogs
// and message boxes answered by fakes, no bells and no window.

#include "FakeFileDialogs.h"
#include "FakeMessages.h"
#include "TempFolder.h"

#include "sounds/BellSounds.h"
#include "store/Store.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// Lets Bell serve as a QTest data column and travel inside QVariant, which the signal spies below
// compare against with QVariant::fromValue.
Q_DECLARE_METATYPE(Bell)

class TestBellSoundsAlone : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadTakesTheStoredRow();
    void typedVolume_data();
    void typedVolume();
    void emptiedVolumeAtZeroStaysEmpty();
    void movedAndChosenVolumes();
    void typedDuration_data();
    void typedDuration();
    void unusableDurationFallsBackToWhatWasLastWritten();
    void chosenFileWaitsUntilSaved();
    void missingFileIsTakenAsChosen();
    void cancelledDialogsChangeNothing();
    void anthemFileIsStoredAtOnce();

private:
    // Loads the volume of every bell in RingingBells, then the files, which is the order the tests
    // rely on for their signal counts.
    void load();
    // The settings as the file holds them, read by a store of its own.
    Settings written();

    // Holds the database file; the store and every reader made by written() open it by its path.
    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<Store> m_store;
    // The fakes are passed by reference into BellSounds, so they must live at least as long as
    // m_sounds does.
    FakeFileDialogs m_dialogs;
    FakeMessages m_messages;
    std::unique_ptr<BellSounds> m_sounds;
};

void TestBellSoundsAlone::init()
{
    m_folder = std::make_unique<TempFolder>();
    QVERIFY(m_folder->installDatabase());
    // Seeds a volume above 100 for the exit bell, a duration that is not a number, and an anthem
    // path with non-ASCII letters.
    QVERIFY(m_folder->sql("UPDATE calmasuresi SET ogrgirses = '70', ogretgirses = '75', "
                          "derscikisses = '150', derscikis = 'abc', "
                          "istmars = '/okul/marş/İstiklal Marşı.mp3';"));
    m_store = std::make_unique<Store>(m_folder->path());
    m_store->openStore();
    // One test object serves every test function, so the fakes are emptied here; otherwise queued
    // answers and recorded messages would carry over.
    m_dialogs = {};
    m_messages = {};
    m_sounds = std::make_unique<BellSounds>(*m_store, m_dialogs, m_messages);
}

void TestBellSoundsAlone::cleanup()
{
    // Torn down in reverse order of creation: the settings refer to the store, and the store
    // refers to the folder's file.
    m_sounds.reset();
    m_store.reset();
    m_folder.reset();
}

void TestBellSoundsAlone::load()
{
    for (Bell bell : RingingBells)
        m_sounds->loadVolume(bell);
    m_sounds->loadFiles();
}

Settings TestBellSoundsAlone::written()
{
    // A second store opens the same file, so it sees only what was really written and none of the
    // changes waiting in m_store's row.
    Store reader(m_folder->path());
    reader.openStore();
    return reader.settings();
}

void TestBellSoundsAlone::loadTakesTheStoredRow()
{
    // The spies are made before load() so that they count the signals that loading itself sends.
    QSignalSpy volumes(m_sounds.get(), &BellSounds::volumeChanged);
    QSignalSpy assembly(m_sounds.get(), &BellSounds::assemblyVolumeTextChanged);
    QSignalSpy files(m_sounds.get(), &BellSounds::fileChanged);
    load();

    QCOMPARE(m_sounds->sound(Bell::Student).file, m_folder->file("muzikler/zil-ogrenci.mp3"));
    QCOMPARE(m_sounds->sound(Bell::Exit).file, m_folder->file("muzikler/zil-cikis.mp3"));
    QCOMPARE(m_sounds->anthemFile(), "/okul/marş/İstiklal Marşı.mp3");
    QCOMPARE(m_sounds->sound(Bell::Teacher).seconds, "10");
    // A duration that is not a number is still shown as it is stored.
    QCOMPARE(m_sounds->sound(Bell::Exit).seconds, "abc"); // shown as stored
    // Three fileChanged signals, one for each of the three bell files loaded here.
    QCOMPARE(files.size(), 3);
    // The assembly bell uses the student bell's sound.
    QCOMPARE(m_sounds->sound(Bell::Assembly), m_sounds->sound(Bell::Student));

    QCOMPARE(m_sounds->volume(Bell::Student), 70);
    QCOMPARE(m_sounds->volume(Bell::Teacher), 75);
    // The assembly bell's text is sent once, carrying the student's "70".
    QCOMPARE(assembly.size(), 1);
    QCOMPARE(assembly.first().first().toString(), "70");
    // An out-of-range stored volume is limited, shown limited and stored back.
    QCOMPARE(m_sounds->volume(Bell::Exit), 100);
    QCOMPARE(m_sounds->sound(Bell::Exit).volume, "100");
    QCOMPARE(written().bell(Bell::Exit).volume, "100");
    // One volumeChanged for each loaded volume; the last carries the limited 100, not the stored
    // 150.
    QCOMPARE(volumes.size(), 3);
    QCOMPARE(volumes.last(), (QVariantList{QVariant::fromValue(Bell::Exit), 100}));

    // Taking the row leaves nothing waiting in it.
    QVERIFY(!m_store->settingsRow().hasPendingChanges());
    QCOMPARE(m_messages.errors, QStringList());
}

void TestBellSoundsAlone::typedVolume_data()
{
    QTest::addColumn<Bell>("bell");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("error");
    QTest::newRow("in range") << Bell::Student << "40"
                              << "40" << 40 << "40"
                              << "";
    // "040" is shown, kept and stored as "40".
    QTest::newRow("leading zero") << Bell::Teacher << "040"
                                  << "40" << 40 << "40"
                                  << "";
    QTest::newRow("above 100") << Bell::Student << "150"
                               << "100" << 100 << "100"
                               << "";
    QTest::newRow("below 0") << Bell::Teacher << "-5"
                             << "0" << 0 << "0"
                             << "";
    QTest::newRow("emptied") << Bell::Student << ""
                             << "0" << 0 << "0"
                             << "";
    QTest::newRow("minus alone") << Bell::Student << "-"
                                 << "-" << 70 << "70"
                                 << "'-' is not a valid integer value";
    // Text that is not a number stays in the box, while the position and the stored text keep 75,
    // the value set in init.
    QTest::newRow("words") << Bell::Teacher << "yüksek"
                           << "yüksek" << 75 << "75"
                           << "'yüksek' is not a valid integer value";
}

void TestBellSoundsAlone::typedVolume()
{
    QFETCH(Bell, bell);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, volume);
    QFETCH(QString, stored);
    QFETCH(QString, error);
    load();
    // The position after loading, used below to decide whether a volumeChanged signal is due.
    const int before = m_sounds->volume(bell);
    // Made after load() so that only the typing is counted.
    QSignalSpy volumes(m_sounds.get(), &BellSounds::volumeChanged);
    QSignalSpy assembly(m_sounds.get(), &BellSounds::assemblyVolumeTextChanged);

    m_sounds->typeVolume(bell, typed);

    QCOMPARE(m_sounds->sound(bell).volume, shown);
    QCOMPARE(m_sounds->volume(bell), volume);
    QCOMPARE(written().bell(bell).volume, stored);
    QCOMPARE(m_messages.errors, error.isEmpty() ? QStringList() : QStringList{error});
    // The bells hear of a position only when it moved.
    QCOMPARE(volumes.size(), volume == before ? 0 : 1);
    // The assembly bell follows the student's text, bad text included.
    if (bell == Bell::Student)
        QCOMPARE(assembly.last().first().toString(), shown);
    else
        QCOMPARE(assembly.size(), 0);
}

void TestBellSoundsAlone::emptiedVolumeAtZeroStaysEmpty()
{
    load();
    // Brings the position to 0 first, so emptying the box next does not move it.
    m_sounds->typeVolume(Bell::Teacher, "0");
    QSignalSpy volumes(m_sounds.get(), &BellSounds::volumeChanged);
    QSignalSpy texts(m_sounds.get(), &BellSounds::volumeTextChanged);
    // Unlike the "emptied" row of typedVolume, which starts from 70 and ends up showing "0", here
    // the box stays empty because the position was already 0.
    m_sounds->typeVolume(Bell::Teacher, "");
    QCOMPARE(m_sounds->sound(Bell::Teacher).volume, "");
    QCOMPARE(texts.size(), 1);
    QCOMPARE(volumes.size(), 0);
    // The stored "0" from the earlier typing stays, and nothing waits in the row.
    QCOMPARE(written().bell(Bell::Teacher).volume, "0");
    QVERIFY(!m_store->settingsRow().hasPendingChanges());
}

void TestBellSoundsAlone::movedAndChosenVolumes()
{
    load();
    QSignalSpy volumes(m_sounds.get(), &BellSounds::volumeChanged);

    // The scroll bar: its position becomes the text, and is stored.
    m_sounds->moveVolume(Bell::Teacher, 33);
    QCOMPARE(m_sounds->sound(Bell::Teacher).volume, "33");
    QCOMPARE(written().bell(Bell::Teacher).volume, "33");
    // Nothing happens: no new position, no write and no signal, as the count of two below
    // confirms.
    m_sounds->moveVolume(Bell::Teacher, 101); // beyond its end: nothing
    QCOMPARE(m_sounds->volume(Bell::Teacher), 33);

    // Chosen on the bell-test panel: stored with whatever waits in the row.
    m_sounds->typeDuration(Bell::Student, "7");
    m_sounds->followChosenVolume(Bell::Student, 55);
    QCOMPARE(m_sounds->sound(Bell::Student).volume, "55");
    QCOMPARE(written().bell(Bell::Student).volume, "55");
    QCOMPARE(written().bell(Bell::Student).seconds, "7");

    // Two signals in all, for 33 and for 55; the attempt with 101 sent none.
    QCOMPARE(volumes.size(), 2);
    QCOMPARE(volumes.at(0), (QVariantList{QVariant::fromValue(Bell::Teacher), 33}));
    QCOMPARE(volumes.at(1), (QVariantList{QVariant::fromValue(Bell::Student), 55}));
    QCOMPARE(m_messages.errors, QStringList());
}

void TestBellSoundsAlone::typedDuration_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: not a usable duration
    // Accepted durations are whole numbers from 1 to 3600, with blanks around them trimmed off;
    // every other row is rejected.
    QTest::newRow("shortest") << "1"
                              << "1";
    QTest::newRow("longest, blanks around") << " 3600 "
                                            << "3600";
    QTest::newRow("zero") << "0"
                          << "";
    QTest::newRow("too long") << "3601"
                              << "";
    QTest::newRow("negative") << "-5"
                              << "";
    QTest::newRow("fraction") << "2.5"
                              << "";
    QTest::newRow("words") << "on"
                           << "";
    QTest::newRow("emptied") << ""
                             << "";
    QTest::newRow("a NUL inside") << QStringLiteral("1") + QChar(0) + QStringLiteral("2") << "";
}

void TestBellSoundsAlone::typedDuration()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    load();
    QSignalSpy saved(m_sounds.get(), &BellSounds::bellSoundSaved);
    m_sounds->typeDuration(Bell::Teacher, typed);
    // The box keeps exactly what was typed, whether or not it can be used.
    QCOMPARE(m_sounds->sound(Bell::Teacher).seconds, typed); // as typed, to be corrected
    // The bells already ring for a usable duration; any other keeps the old one.
    QCOMPARE(m_store->settings().bell(Bell::Teacher).seconds, stored.isEmpty() ? "10" : stored);
    // Typing alone never reaches the file.
    QCOMPARE(written().bell(Bell::Teacher).seconds, "10");

    // Saving a usable duration writes it and sends bellSoundSaved once; saving an unusable one
    // shows a notice and writes nothing.
    m_sounds->saveBellSound(Bell::Teacher);
    if (stored.isEmpty()) {
        QCOMPARE(m_messages.notices, QStringList{BellSounds::badDurationMessage(Bell::Teacher)});
        // The notice opens with the teacher bell's caption, followed by a sentence saying it was
        // not saved.
        QVERIFY(m_messages.notices.first().startsWith("Öğretmen Zili kaydedilmedi."));
        QCOMPARE(written().bell(Bell::Teacher).seconds, "10");
        QCOMPARE(saved.size(), 0);
    } else {
        QCOMPARE(m_messages.notices, QStringList());
        QCOMPARE(written().bell(Bell::Teacher).seconds, stored);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().value<Bell>(), Bell::Teacher);
    }
    QCOMPARE(m_messages.errors, QStringList());
}

void TestBellSoundsAlone::unusableDurationFallsBackToWhatWasLastWritten()
{
    load();
    m_sounds->typeDuration(Bell::Student, "12");
    // Any write of the row carries the pending "12" along with it.
    m_sounds->moveVolume(Bell::Exit, 30); // a write of the row takes "12" along
    QCOMPARE(written().bell(Bell::Student).seconds, "12");

    m_sounds->typeDuration(Bell::Student, "25");
    m_sounds->typeDuration(Bell::Student, "abc");
    // "25" was usable but never written; after "abc" the settings go back to "12", the last
    // duration that reached the file, not the last usable one typed.
    QCOMPARE(m_store->settings().bell(Bell::Student).seconds, "12");

    // A stored duration the bells cannot use is shown, and left alone.
    QCOMPARE(m_store->settings().bell(Bell::Exit).seconds, "abc");
    // An unusable text typed over an unusable stored text leaves the stored "abc" in place once
    // the row is written.
    m_sounds->typeDuration(Bell::Exit, "abcd");
    m_sounds->moveVolume(Bell::Exit, 31);
    QCOMPARE(written().bell(Bell::Exit).seconds, "abc");
}

void TestBellSoundsAlone::chosenFileWaitsUntilSaved()
{
    load();
    // A snapshot of the file, used to prove that choosing a file writes nothing.
    const Settings before = written();
    QSignalSpy files(m_sounds.get(), &BellSounds::fileChanged);
    // Each inner list answers one dialog, taken in order.
    m_dialogs.nextFiles = {{"/okul/sesler/okul zili.mp3"}};
    m_sounds->chooseBellFile(Bell::Exit);
    // One dialog was shown, and it offered exactly the bell file filters.
    QCOMPARE(m_dialogs.shownFilters, QList<QStringList>{BellSounds::fileFilters()});
    QCOMPARE(m_sounds->sound(Bell::Exit).file, "/okul/sesler/okul zili.mp3");
    QCOMPARE(files.size(), 1);
    // In force for the next bell, not yet written.
    QCOMPARE(m_store->settings().bell(Bell::Exit).file, "/okul/sesler/okul zili.mp3");
    QCOMPARE(written(), before);

    m_sounds->typeDuration(Bell::Exit, "20");
    // Saving writes the chosen file and the typed duration together and leaves the row empty.
    m_sounds->saveBellSound(Bell::Exit);
    QCOMPARE(written().bell(Bell::Exit).file, "/okul/sesler/okul zili.mp3");
    QCOMPARE(written().bell(Bell::Exit).seconds, "20");
    QVERIFY(!m_store->settingsRow().hasPendingChanges());
    QCOMPARE(m_messages.notices, QStringList());
}

void TestBellSoundsAlone::missingFileIsTakenAsChosen()
{
    // The bells say when they cannot play a file; the page does not check it.
    load();
    const QString missing = m_folder->file("muzikler/yok.mp3");
    // Precondition: the chosen path must not exist, so the test really checks that no existence
    // check is made.
    QVERIFY(!QFile::exists(missing));
    m_dialogs.nextFiles = {{missing}};
    m_sounds->chooseBellFile(Bell::Student);
    m_sounds->saveBellSound(Bell::Student);
    QCOMPARE(written().bell(Bell::Student).file, missing);
    QCOMPARE(m_messages.notices, QStringList());
    QCOMPARE(m_messages.errors, QStringList());
}

void TestBellSoundsAlone::cancelledDialogsChangeNothing()
{
    load();
    QSignalSpy files(m_sounds.get(), &BellSounds::fileChanged);
    QSignalSpy anthem(m_sounds.get(), &BellSounds::anthemFileChanged);
    // Two empty answers stand for two cancelled dialogs, one for the bell file and one for the
    // anthem.
    m_dialogs.nextFiles = {{}, {}};
    m_sounds->chooseBellFile(Bell::Teacher);
    m_sounds->chooseAnthemFile();
    // Both dialogs were shown, yet no signal, no file change and no pending row entry followed.
    QCOMPARE(m_dialogs.shownFilters.size(), 2);
    QCOMPARE(files.size(), 0);
    QCOMPARE(anthem.size(), 0);
    QCOMPARE(m_sounds->sound(Bell::Teacher).file, m_folder->file("muzikler/zil-ogretmen.mp3"));
    QVERIFY(!m_store->settingsRow().hasPendingChanges());
}

void TestBellSoundsAlone::anthemFileIsStoredAtOnce()
{
    load();
    // Pending in the row; the anthem write that follows takes it along.
    m_sounds->typeDuration(Bell::Student, "9"); // waiting in the row, goes along
    m_dialogs.nextFiles = {{"/okul/marş/yeni marş.mp3"}};
    m_sounds->chooseAnthemFile();
    QCOMPARE(m_sounds->anthemFile(), "/okul/marş/yeni marş.mp3");
    // Unlike a bell file, the anthem file reaches the file at once, without any save call.
    QCOMPARE(written().anthemFile, "/okul/marş/yeni marş.mp3");
    QCOMPARE(written().bell(Bell::Student).seconds, "9");
    QVERIFY(!m_store->settingsRow().hasPendingChanges());
}

QTEST_GUILESS_MAIN(TestBellSoundsAlone)
#include "TestBellSoundsAlone.moc"
