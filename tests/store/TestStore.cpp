// The settings store on a real SQLite file built from the shipped SQL.

#include "TempFolder.h"
#include "core/Errors.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

// Each test gets a fresh temporary folder with the shipped database installed and a Store already
// open on it. init builds both and cleanup drops them, so a test may change the file freely
// without affecting the next one.
class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shippedDatabaseHasItsRows();
    void readsReturnStoredText();
    void saveSettingsWritesPendingChangesToo();
    void failedWriteKeepsChangesPending();
    void typedSettingsRoundTripThroughTheirOwnColumns();
    void typedSaveWritesOnlyWhatChanged();
    void selectDayRowMatchesExactly_data();
    void selectDayRowMatchesExactly();
    void deletedDayGivesEmptySlots();
    void missingOrBrokenFileIsReportedWithItsPath_data();
    void missingOrBrokenFileIsReportedWithItsPath();
    void olderFileGetsMainPageVolumeColumn();
    void executeStatementBindsValues();
    void unknownColumnIsAnError();

private:
    // The folder must outlive the store on it, so cleanup and reopen reset m_store before m_folder
    // is touched.
    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<Store> m_store;

    // Closes the test's own store and opens a new one on the same folder, so the caller sees only
    // what reached the file and none of the old store's pending values. The caller owns the
    // result, and m_store stays null afterwards.
    std::unique_ptr<Store> reopen()
    {
        m_store.reset();
        auto store = std::make_unique<Store>(m_folder->path());
        store->openStore();
        return store;
    }
};

void TestStore::init()
{
    m_folder = std::make_unique<TempFolder>();
    // If the install fails, QVERIFY returns before a store is built on a folder without its
    // database.
    QVERIFY(m_folder->installDatabase());
    m_store = std::make_unique<Store>(m_folder->path());
    m_store->openStore();
}

void TestStore::cleanup()
{
    m_store.reset();
    m_folder.reset();
}

void TestStore::shippedDatabaseHasItsRows()
{
    // Until re-queried, the day datasets hold the whole table, first row current.
    QCOMPARE(m_store->todayRow().rowCount(), 7);
    // Before any selection, the current row is the table's first one, the Monday row.
    QCOMPARE(m_store->todayRow().value("gunler"), QString("Pazartesi"));
    QCOMPARE(m_store->settingsRow().rowCount(), 1);
    QCOMPARE(m_store->titleRow().rowCount(), 1);
    QVERIFY(!m_store->titleRow().value("baslik").isEmpty());

    for (const QString &day : Schema::dayNames()) {
        m_store->selectDayRow(m_store->editedDayRow(), day);
        QCOMPARE(m_store->editedDayRow().rowCount(), 1);
        // In the shipped file only the two weekend rows hold "xx:xx" in toplanma, and every
        // weekday holds a real time.
        const bool weekend = day == "Cumartesi" || day == "Pazar";
        QCOMPARE(m_store->editedDayRow().value("toplanma") == "xx:xx", weekend);
    }
    // Bell files point into the program folder's sound folder.
    QVERIFY(m_store->setting("ogrzili").startsWith(m_folder->file("muzikler/")));
    QCOMPARE(m_store->setting("anases"), QString("95"));
}

void TestStore::readsReturnStoredText()
{
    m_store->selectDayRow(m_store->todayRow(), "Salı");
    QCOMPARE(m_store->todayRow().value("1dogretm"), QString("08:30"));
    QCOMPARE(m_store->todayRow().value("1DOGRETM"), QString("08:30")); // any letter case
    QCOMPARE(m_store->setting("muzikcalsin"), QString("False"));
    QCOMPARE(m_store->setting("derscikis"), QString("15"));
}

void TestStore::saveSettingsWritesPendingChangesToo()
{
    // A change left pending (as the weekend switch does) goes out with the
    // next save of any column, and only then.
    m_store->settingsRow().setValue("cpders", "True");
    // The pending value is visible through this store's own reads, while a second store reading
    // the file still gets the stored "False".
    QCOMPARE(m_store->setting("cpders"), QString("True"));
    auto fresh = std::make_unique<Store>(m_folder->path());
    fresh->openStore();
    QCOMPARE(fresh->setting("cpders"), QString("False"));
    fresh.reset();

    // Saving two unrelated columns must also write the pending cpders and leave nothing pending.
    m_store->saveSettings({{"ten3", "True"}, {"marsses", "4"}});
    QVERIFY(!m_store->settingsRow().hasPendingChanges());
    auto store = reopen();
    QCOMPARE(store->setting("cpders"), QString("True"));
    QCOMPARE(store->setting("ten3"), QString("True"));
    QCOMPARE(store->setting("marsses"), QString("4"));
    // ten4 was neither named nor pending, so it keeps its shipped value.
    QCOMPARE(store->setting("ten4"), QString("False"));
}

void TestStore::failedWriteKeepsChangesPending()
{
    m_store->settingsRow().setValue("tmuzikses", "70");
    // Dropping the settings table under the open store makes the next write fail inside SQLite.
    QVERIFY(m_folder->sql("DROP TABLE calmasuresi;"));
    QVERIFY_THROWS_EXCEPTION(StoreError, m_store->saveSetting("ten1", "True"));
    // The failed save must not discard the earlier unsaved change, which stays readable and
    // pending for a later save.
    QVERIFY(m_store->settingsRow().hasPendingChanges());
    QCOMPARE(m_store->setting("tmuzikses"), QString("70"));
}

void TestStore::selectDayRowMatchesExactly_data()
{
    // Only the exact, same-case day name matches one row. Wildcards, a prefix, a quote trick,
    // another letter case and the empty text must all match none.
    QTest::addColumn<QString>("day");
    QTest::addColumn<int>("rows");
    QTest::newRow("exact") << "Cuma" << 1;
    QTest::newRow("wildcard percent") << "%" << 0;
    QTest::newRow("wildcard underscore") << "Cum_" << 0;
    QTest::newRow("prefix") << "Cum" << 0;
    QTest::newRow("single quote") << "Cuma' OR '1'='1" << 0;
    QTest::newRow("other case") << "cuma" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestStore::selectDayRowMatchesExactly()
{
    QFETCH(QString, day);
    QFETCH(int, rows);
    m_store->selectDayRow(m_store->todayRow(), day);
    QCOMPARE(m_store->todayRow().rowCount(), rows);
    // A selection with no row must read empty text, not the previous row's value.
    if (rows == 0)
        QCOMPARE(m_store->todayRow().value("1dcikis"), QString());
    // The table is untouched whatever was typed.
    m_store->selectDayRow(m_store->editedDayRow(), "Pazartesi");
    QCOMPARE(m_store->editedDayRow().rowCount(), 1);
}

void TestStore::deletedDayGivesEmptySlots()
{
    // The row is deleted behind the store's back, through a separate connection.
    QVERIFY(m_folder->sql("DELETE FROM gunler WHERE gunler = 'Cuma';"));
    m_store->selectDayRow(m_store->todayRow(), "Cuma");
    QVERIFY(m_store->todayRow().isEmpty());
    for (const QString &slot : Schema::slotColumns())
        QCOMPARE(m_store->todayRow().value(slot), QString());
    m_store->selectDayRow(m_store->todayRow(), "Perşembe");
    // Another day is still found after the deletion, with its shipped toplanma time.
    QCOMPARE(m_store->todayRow().value("toplanma"), QString("08:25"));
}

void TestStore::missingOrBrokenFileIsReportedWithItsPath_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("why");
    // exists false writes no file at all. An empty content with exists true leaves a zero-byte
    // file. why is the reason text the error must contain.
    QTest::newRow("missing") << QByteArray() << false << "Veritabanı dosyası bulunamadı: ";
    QTest::newRow("not a database")
        << QByteArray("hello, this is no database\n") << true << "\nBu dosya bir veritabanı değil.";
    QTest::newRow("empty file") << QByteArray() << true << "Veritabanı dosyası okunamadı: ";
}

void TestStore::missingOrBrokenFileIsReportedWithItsPath()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    // The open store is dropped first, so the file can be replaced under no open connection.
    m_store.reset();
    const QString path = m_folder->file("gunsaat.mdb");
    // Removing the file first makes the "missing" row really lack the file.
    QFile::remove(path);
    if (exists) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QFETCH(QString, why);
    Store store(m_folder->path());
    QString failure;
    try {
        store.openStore();
        QFAIL("opening should fail");
    } catch (const StoreError &e) {
        failure = e.text();
    }
    QVERIFY2(failure.contains(path), qPrintable(failure));
    QVERIFY2(failure.contains(why), qPrintable(failure));
    // The program never creates the file or a table.
    QCOMPARE(QFile::exists(path), exists);
    if (exists) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
    // Every later use says the same, so that the user is told once.
    for (const auto &use : std::initializer_list<std::function<void()>>{
             [&] { store.selectDayRow(store.todayRow(), "Cuma"); },
             [&] { store.setting("ogrzili"); }}) {
        try {
            use();
            QFAIL("a closed store should refuse");
        } catch (const StoreError &e) {
            QCOMPARE(e.text(), failure);
        }
    }
    // Reading a value from a closed dataset returns empty text instead of throwing.
    QCOMPARE(store.todayRow().value("toplanma"), QString()); // a closed dataset reads empty
}

void TestStore::olderFileGetsMainPageVolumeColumn()
{
    m_store.reset();
    // Dropping anases makes the file look like one from before that column. Reopening must add the
    // column with the value 95 and keep the other columns as they were.
    QVERIFY(m_folder->sql("ALTER TABLE calmasuresi DROP COLUMN anases;"));
    auto store = reopen();
    QCOMPARE(store->setting("anases"), QString("95"));
    QCOMPARE(store->setting("ogrgiris"), QString("10"));
}

void TestStore::executeStatementBindsValues()
{
    // The column name is put into the SQL through Schema::quoted, and the values are bound, so the
    // apostrophe, colon and semicolon in "1'0:0;" are stored as typed and only the Salı row
    // changes.
    const QString sql =
        QStringLiteral("UPDATE gunler SET %1 = ? WHERE gunler = ?").arg(Schema::quoted("2dcikis"));
    m_store->executeStatement(sql, {"1'0:0;", "Salı"});
    m_store->selectDayRow(m_store->todayRow(), "Salı");
    QCOMPARE(m_store->todayRow().value("2dcikis"), QString("1'0:0;"));
    m_store->selectDayRow(m_store->todayRow(), "Pazartesi");
    // Monday's row keeps its shipped 10:00, so the WHERE value limited the update to one row.
    QCOMPARE(m_store->todayRow().value("2dcikis"), QString("10:00"));
}

void TestStore::unknownColumnIsAnError()
{
    QVERIFY_THROWS_EXCEPTION(StoreError, m_store->setting("nosuchcolumn"));
    // "gunler" is a column of the day table, not of the settings table, so saving it as a setting
    // must be refused like any unknown name.
    QVERIFY_THROWS_EXCEPTION(StoreError, m_store->saveSetting("gunler", "x"));
}

void TestStore::typedSettingsRoundTripThroughTheirOwnColumns()
{
    Settings s = m_store->settings();
    // In the shipped file the exit bell's seconds are "15", the same value derscikis holds.
    QCOMPARE(s.bell(Bell::Exit).seconds, QString("15"));
    QCOMPARE(s.mainVolume, QString("95"));
    QVERIFY(!s.musicInBreaks);
    // Every field a value of its own, so that two fields sharing a column show.
    const QStringList numbers{"11", "12", "13"};
    // Bells 0, 1 and 2 map to the ogr, ogret and dersc column groups, as the expected list below
    // shows.
    for (int b = 0; b < 3; ++b) {
        s.bells[b].file = QString("/z/%1.mp3").arg(b);
        s.bells[b].seconds = numbers[b];
        s.bells[b].volume = QString::number(41 + b);
    }
    s.anthemFile = "/z/marş.mp3";
    s.breakVolume = "33";
    s.rememberedEntry = "7";
    s.mainVolume = "66";
    s.musicInBreaks = true;
    // musicAfter(n) is stored in column ten<n>, so ten2 and ten11 become "True" while ten1 stays
    // "False".
    s.musicAfter(2) = true;
    s.musicAfter(11) = true;
    s.autostart = true;
    s.startHidden = true;
    s.weekendLessons = true;
    m_store->save(s);

    auto store = reopen();
    QCOMPARE(store->settings(), s);
    QCOMPARE(store->settings().bell(Bell::Assembly).file, QString("/z/0.mp3"));
    // Booleans are stored as the texts "True" and "False". rememberedEntry goes to marsses,
    // autostart to acilis, startHidden to systray and weekendLessons to cpders.
    const QList<QPair<QString, QString>> stored{
        {"ogrzili", "/z/0.mp3"},    {"ogretzili", "/z/1.mp3"}, {"derscikzili", "/z/2.mp3"},
        {"ogrgiris", "11"},         {"ogretgiris", "12"},      {"derscikis", "13"},
        {"ogrgirses", "41"},        {"ogretgirses", "42"},     {"derscikisses", "43"},
        {"istmars", "/z/marş.mp3"}, {"tmuzikses", "33"},       {"marsses", "7"},
        {"anases", "66"},           {"muzikcalsin", "True"},   {"ten1", "False"},
        {"ten2", "True"},           {"ten11", "True"},         {"acilis", "True"},
        {"systray", "True"},        {"cpders", "True"}};
    for (const auto &c : stored)
        QCOMPARE(store->setting(c.first), c.second);
}

void TestStore::typedSaveWritesOnlyWhatChanged()
{
    // A flag stored in another spelling reads as off and stays as it is when
    // some other field is saved.
    QVERIFY(m_folder->sql("UPDATE calmasuresi SET ten5 = 'yes';"));
    auto store = reopen();
    Settings s = store->settings();
    QVERIFY(!s.musicAfter(5));
    s.breakVolume = "20";
    store->save(s);
    store = reopen();
    QCOMPARE(store->setting("ten5"), QString("yes"));
    QCOMPARE(store->setting("tmuzikses"), QString("20"));
}

// Runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestStore)
#include "TestStore.moc"
