// gunsaat.mdb changed under the open store, as a school's IT person or a
// backup tool does it while the program runs: a backup copied over it, a new
// file renamed over it, the file emptied, overwritten or deleted. A replaced
// file is read again and the program's own changes go into it column by
// column; a file that cannot be used is never written, and the values in
// memory, today's bells among them, stay in force.

#include "FakeClock.h"
#include "StoreTrouble.h"
#include "TempFolder.h"

#include "core/BellLog.h"
#include "core/Errors.h"
#include "store/CalendarTables.h"
#include "store/Store.h"
#include "store/StoreWatch.h"
#include "system/QtFileWatch.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeInPlace(const QString &path, const QByteArray &bytes)
{
    // As cp does to a file that exists: the same file, truncated and written.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// As mv does: another file takes the name in one step.
bool renameOver(const QString &path, const QByteArray &bytes)
{
    const QString next = path + QStringLiteral(".new");
    QFile file(next);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) ==
           0;
}

QByteArray noise(qsizetype size)
{
    QRandomGenerator random(32);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

QStringList logLines(const QString &path)
{
    return QString::fromUtf8(contents(path)).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestStoreFileChanges : public QObject
{
    Q_OBJECT

public:
    enum Change
    {
        CopiedOver,
        RenamedOver,
        Emptied,
        Overwritten,
        Deleted,
    };
    Q_ENUM(Change)

private slots:
    void init();
    void cleanup();

    void changedUnderTheStore_data();
    void changedUnderTheStore();
    void goodFileBackIsReadAgain();
    void ownWritesAreNoChangeAnotherProgramsAre();
    void newFileHeldLockedIsReadOnceFree();
    void writesOnlyTheColumnsChanged();
    void watchSaysWhatBecameOfTheFile();

private:
    QString file() const { return m_folder->file("gunsaat.mdb"); }
    QString stored(const QString &column) const
    {
        Store other(m_folder->path());
        other.openStore();
        return other.setting(column);
    }
    void openStore();
    bool apply(Change change);

    std::unique_ptr<TempFolder> m_folder;
    // The backup: the shipped file with a bell file, a volume and Tuesday's
    // first time of its own.
    std::unique_ptr<TempFolder> m_backupFolder;
    QByteArray m_backup;
    std::unique_ptr<Store> m_store;
    QStringList m_heard;
    QString m_tuesdayFirst;
};

void TestStoreFileChanges::init()
{
    m_folder = std::make_unique<TempFolder>();
    QVERIFY(m_folder->installDatabase());
    m_backupFolder = std::make_unique<TempFolder>();
    QVERIFY(m_backupFolder->installDatabase());
    QVERIFY(m_backupFolder->sql("UPDATE calmasuresi SET ogrzili = '/yedek/zil.mp3', anases = '40';"
                                "UPDATE gunler SET toplanma = '07:55' WHERE gunler = 'Salı';"));
    m_backup = contents(m_backupFolder->file("gunsaat.mdb"));
    QVERIFY(!m_backup.isEmpty());
    openStore();
}

void TestStoreFileChanges::openStore()
{
    m_heard.clear();
    m_store = std::make_unique<Store>(m_folder->path());
    m_store->setFileListener([this](StoreFileEvent event, const QString &text) {
        QVERIFY(!text.isEmpty());
        m_heard << (event == StoreFileEvent::Reread ? "reread" : "unusable");
    });
    m_store->openStore();
    // Today's row and the day shown on the timetable page, as the program
    // holds them.
    m_store->selectDayRow(m_store->todayRow(), "Salı");
    m_store->selectDayRow(m_store->editedDayRow(), "Cuma");
    m_tuesdayFirst = m_store->todayRow().value("toplanma");
    QVERIFY(!m_tuesdayFirst.isEmpty() && m_tuesdayFirst != "07:55");
}

void TestStoreFileChanges::cleanup()
{
    m_store.reset();
    m_backupFolder.reset();
    m_folder.reset();
}

bool TestStoreFileChanges::apply(Change change)
{
    switch (change) {
    case CopiedOver:
        return writeInPlace(file(), m_backup);
    case RenamedOver:
        return renameOver(file(), m_backup);
    case Emptied:
        return writeInPlace(file(), {});
    case Overwritten:
        return writeInPlace(file(), noise(contents(file()).size()));
    case Deleted:
        return QFile::remove(file());
    }
    return false;
}

void TestStoreFileChanges::changedUnderTheStore_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("usable");
    QTest::newRow("backup copied over it") << CopiedOver << true;
    QTest::newRow("new file renamed over it") << RenamedOver << true;
    QTest::newRow("emptied") << Emptied << false;
    QTest::newRow("overwritten with noise") << Overwritten << false;
    QTest::newRow("deleted") << Deleted << false;
}

void TestStoreFileChanges::changedUnderTheStore()
{
    QFETCH(Change, change);
    QFETCH(bool, usable);
    // A switch turned but not yet written: it stays the program's.
    m_store->settingsRow().setValue("cpders", "True");
    QVERIFY(apply(change));
    const QByteArray left = contents(file());

    if (usable) {
        // The next switch: it goes into the new file beside the one pending,
        // and nothing of the old file's comes back.
        m_store->saveSetting("ten3", "True");
        QCOMPARE(m_heard, QStringList{"reread"});
        QCOMPARE(m_store->fileTrouble(), QString());
        QCOMPARE(stored("ten3"), QString("True"));
        QCOMPARE(stored("cpders"), QString("True"));
        QCOMPARE(stored("ogrzili"), QString("/yedek/zil.mp3"));
        QCOMPARE(stored("anases"), QString("40"));
        // The program holds what the new file says, the same rows as before.
        QCOMPARE(m_store->setting("anases"), QString("40"));
        QCOMPARE(m_store->todayRow().value("gunler"), QString("Salı"));
        QCOMPARE(m_store->todayRow().value("toplanma"), QString("07:55"));
        QCOMPARE(m_store->editedDayRow().value("gunler"), QString("Cuma"));
        QCOMPARE(m_store->todayRow().rowCount(), 1);
        return;
    }

    // Nothing is written to it, and the user is told why.
    QString why;
    try {
        m_store->saveSetting("ten3", "True");
        QFAIL("a write to a file that cannot be used should fail");
    } catch (const StoreError &e) {
        why = e.text();
    }
    QCOMPARE(why, m_store->fileTrouble());
    QVERIFY2(why.contains(file()), qPrintable(why));
    QCOMPARE(m_heard, QStringList{"unusable"});
    QCOMPARE(QFile::exists(file()), change != Deleted);
    QCOMPARE(contents(file()), left);
    // Today's bells ring from what was read before, the settings with them.
    QVERIFY_THROWS_EXCEPTION(StoreError, m_store->refreshDayRow(m_store->todayRow(), "Salı"));
    QCOMPARE(m_store->todayRow().value("toplanma"), m_tuesdayFirst);
    QCOMPARE(m_store->setting("anases"), QString("95"));
    QCOMPARE(m_store->setting("cpders"), QString("True"));
    QCOMPARE(m_store->setting("ten3"), QString("True"));
    QVERIFY_THROWS_EXCEPTION(StoreError, CalendarTables(*m_store).holidays());
    // Said once, however often it is met.
    m_store->checkFile();
    QCOMPARE(m_heard.size(), 1);
    QCOMPARE(contents(file()), left);
}

void TestStoreFileChanges::goodFileBackIsReadAgain()
{
    QVERIFY(apply(Emptied));
    m_store->saveSettingNowOrLater("marsses", "3"); // kept for later, as a track change is
    QCOMPARE(m_heard, QStringList{"unusable"});
    QVERIFY(m_store->hasUnwrittenSettings());

    QVERIFY(renameOver(file(), m_backup));
    m_store->saveSetting("ten3", "True");
    QCOMPARE(m_heard, (QStringList{"unusable", "reread"}));
    QCOMPARE(m_store->fileTrouble(), QString());
    QVERIFY(!m_store->hasUnwrittenSettings());
    QCOMPARE(stored("marsses"), QString("3"));
    QCOMPARE(stored("ten3"), QString("True"));
    QCOMPARE(stored("anases"), QString("40"));
    QCOMPARE(m_store->todayRow().value("toplanma"), QString("07:55"));
}

void TestStoreFileChanges::ownWritesAreNoChangeAnotherProgramsAre()
{
    // Every way the program writes, one after another: none is taken for a
    // file changed under it.
    m_store->saveSetting("ten3", "True");
    m_store->saveSettingNowOrLater("tmuzikses", "33");
    m_store->saveTitle("Başka Okul");
    m_store->editedDayRow().setValue("toplanma", "08:01");
    m_store->post(m_store->editedDayRow());
    m_store->executeStatement("UPDATE gunler SET toplanma = ? WHERE gunler = ?", {"08:02", "Salı"});
    CalendarTables calendar(*m_store);
    const qint64 id = calendar.addHoliday({-1, QDate(2026, 1, 1), QDate(2026, 1, 1), "Yılbaşı"});
    QVERIFY(calendar.removeHoliday(id));
    calendar.addDayRow("Sınav Günü");
    calendar.renameDayRow("Sınav Günü", "Yarım Gün");
    m_store->refreshDayRow(m_store->todayRow(), "Salı");
    QCOMPARE(m_store->todayRow().value("toplanma"), QString("08:02"));
    QCOMPARE(m_heard, QStringList());

    // Another program writing to it changes it as much as a copy does.
    m_store->settingsRow().setValue("cpders", "True");
    QVERIFY(m_folder->sql("UPDATE calmasuresi SET anases = '61';"));
    m_store->checkFile();
    QCOMPARE(m_heard, QStringList{"reread"});
    QCOMPARE(m_store->setting("anases"), QString("61"));
    QCOMPARE(m_store->setting("cpders"), QString("True"));
    QCOMPARE(m_store->setting("tmuzikses"), QString("33"));
}

void TestStoreFileChanges::newFileHeldLockedIsReadOnceFree()
{
    // The new file is in the middle of another program's commit: that is no
    // damage, and it is read when the lock is gone.
    QVERIFY(renameOver(file(), m_backup));
    auto lock = std::make_unique<HeldLock>(file(), HeldLock::Exclusive, 60000);
    QVERIFY2(lock->error().isEmpty(), qPrintable(lock->error()));
    m_store->checkFile();
    QCOMPARE(m_heard, QStringList());
    QCOMPARE(m_store->fileTrouble(), QString());
    QCOMPARE(m_store->setting("anases"), QString("95"));
    lock.reset();
    m_store->checkFile();
    QCOMPARE(m_heard, QStringList{"reread"});
    QCOMPARE(m_store->setting("anases"), QString("40"));
}

void TestStoreFileChanges::writesOnlyTheColumnsChanged()
{
    // Triggers note every column an update sets, whether it changes or not.
    m_store.reset();
    QString triggers = "CREATE TABLE touched (col TEXT);";
    const QList<QPair<QString, QString>> columns{
        {"calmasuresi", "ogrzili"}, {"calmasuresi", "anases"},  {"calmasuresi", "ten3"},
        {"gunler", "toplanma"},     {"gunler", "\"1dogretm\""}, {"baslik", "baslik"}};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const auto &[table, column] = columns[i];
        triggers += QString("CREATE TRIGGER t%1 AFTER UPDATE OF %3 ON %2 BEGIN "
                            "INSERT INTO touched VALUES ('%2.' || '%3'); END;")
                        .arg(i)
                        .arg(table, column);
    }
    QVERIFY(m_folder->sql(triggers));
    openStore();

    m_store->saveSetting("ten3", "True");
    m_store->editedDayRow().setValue("1dogretm", "08:31");
    m_store->post(m_store->editedDayRow());
    m_store->saveSettingNowOrLater("tmuzikses", "33");

    QSqlQuery q(m_store->database());
    QVERIFY(q.exec("SELECT col FROM touched ORDER BY rowid"));
    QStringList touched;
    while (q.next())
        touched << q.value(0).toString();
    QCOMPARE(touched, (QStringList{"calmasuresi.ten3", "gunler.\"1dogretm\""}));
}

void TestStoreFileChanges::watchSaysWhatBecameOfTheFile()
{
    // The real file watch: the store hears of the change without any call.
    FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 42, 5)));
    BellLog log(clock, m_folder->path());
    QtFileWatch fileWatch;
    QSignalSpy watching(&fileWatch, &QtFileWatch::watching);
    StoreWatch watch(*m_store, clock, &fileWatch);
    watch.setLog(&log);
    QSignalSpy reread(&watch, &StoreWatch::reread);
    QSignalSpy lineChanged(&watch, &StoreWatch::lineChanged);
    // The watch is set on its own thread; a change before that is not heard.
    QTRY_COMPARE(watching.count(), 1);

    QVERIFY(renameOver(file(), m_backup));
    QTRY_COMPARE(reread.count(), 1);
    QCOMPARE(m_store->setting("anases"), QString("40"));
    QCOMPARE(watch.line(), QString("Veritabanı dosyası değişti ve yeniden okundu (10:42)."));
    QTRY_COMPARE(lineChanged.count(), 1);
    QCOMPARE(lineChanged.last().first().toString(), watch.line());
    QVERIFY2(
        logLines(log.path()).join('\n').contains("database changed\t-\t" + file() + "\treread"),
        qPrintable(logLines(log.path()).join('\n')));

    // Damaged: said until a good file is back, whatever the day.
    QVERIFY(apply(Overwritten));
    QTRY_COMPARE(watch.line(),
                 QString("Veritabanı dosyası bozuk; bugünün zilleri bellekten çalıyor."));
    QVERIFY(logLines(log.path()).last().contains("Veritabanı dosyası okunamadı: " + file()));
    QVERIFY(apply(Deleted));
    QTRY_COMPARE(watch.line(),
                 QString("Veritabanı dosyası silinmiş; bugünün zilleri bellekten çalıyor."));
    watch.dayBegan(QDate(2026, 12, 16));
    QVERIFY(!watch.line().isEmpty());
    QCOMPARE(reread.count(), 1);

    // A good file back, the day after: read again, and said for that day.
    clock.setNow(QDateTime(QDate(2026, 12, 16), QTime(7, 5)));
    QVERIFY(renameOver(file(), m_backup));
    QTRY_COMPARE(reread.count(), 2);
    QCOMPARE(watch.line(), QString("Veritabanı dosyası değişti ve yeniden okundu (07:05)."));
    watch.dayBegan(QDate(2026, 12, 16));
    QVERIFY(!watch.line().isEmpty());
    watch.dayBegan(QDate(2026, 12, 17));
    QCOMPARE(watch.line(), QString());
    QTRY_COMPARE(lineChanged.last().first().toString(), QString());
}

QTEST_GUILESS_MAIN(TestStoreFileChanges)
#include "TestStoreFileChanges.moc"
