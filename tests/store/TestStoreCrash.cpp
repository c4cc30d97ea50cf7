// Kills a process that saves through the store (store_writer_probe) at random
// moments, and after every kill reads the file as it was left: it is never
// damaged, every row is either as before the interrupted write or as after
// it, never a mix, and every write the process reported as done is there.
//
// The kill moments come from a seeded generator; the seed is printed and can
// be set with VELORIN_CRASH_SEED to repeat a run's choices.

#include "TempFolder.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#ifndef STORE_WRITER_PROBE
#error "STORE_WRITER_PROBE must name the store_writer_probe executable"
#endif

namespace {

constexpr int WriterRounds = 240;
constexpr int UpgradeRounds = 60;
// Kills of the writer land up to this long after it reported the store open.
constexpr int MaxKillDelayUs = 30000;

// The file as a plain SQLite connection sees it, the store not involved.
struct FileState
{
    QString integrity;
    QStringList tables;
    QStringList settingsColumns;
    QList<QStringList> settingsRows;
    QList<QStringList> dayRows; // day name first, then the 36 slots
    QStringList titles;
    QString error;
};

QList<QStringList> readRows(QSqlDatabase &db, const QString &sql, QString &error)
{
    QList<QStringList> rows;
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        error += q.lastError().text() + '\n';
        return rows;
    }
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        rows << row;
    }
    return rows;
}

FileState readFile(const QString &path)
{
    static int counter = 0;
    const QString name = QStringLiteral("crash-check-%1").arg(counter++);
    FileState state;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            state.error = db.lastError().text();
        } else {
            const auto integrity = readRows(db, "PRAGMA integrity_check", state.error);
            for (const QStringList &row : integrity)
                state.integrity += row.join(' ') + (integrity.size() > 1 ? "\n" : "");
            for (const QStringList &row :
                 readRows(db, "SELECT name FROM sqlite_master ORDER BY name", state.error))
                state.tables << row.first();
            const QSqlRecord settings = db.record(Schema::SettingsTable);
            for (int i = 0; i < settings.count(); ++i)
                state.settingsColumns << settings.fieldName(i);
            state.settingsRows =
                readRows(db, "SELECT * FROM calmasuresi ORDER BY rowid", state.error);
            QStringList dayColumns;
            for (const QString &c : Schema::dayColumns())
                dayColumns << Schema::quoted(c);
            state.dayRows = readRows(
                db,
                QStringLiteral("SELECT %1 FROM gunler ORDER BY rowid").arg(dayColumns.join(',')),
                state.error);
            for (const QStringList &row :
                 readRows(db, "SELECT baslik FROM baslik ORDER BY rowid", state.error))
                state.titles << row.first();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return state;
}

// The one text that every value of a row holds, or nothing when the row is
// torn (values from different writes).
std::optional<QString> commonValue(const QStringList &values)
{
    if (values.isEmpty() || values.count(values.first()) != values.size())
        return std::nullopt;
    return values.first();
}

// One write of the probe: which row (-1 the settings row, 0..6 a day row in
// Schema::dayNames() order) and the text it stores.
struct Write
{
    int row;
    QString text;
    QByteArray report() const
    {
        return row < 0 ? "settings " + text.toUtf8()
                       : "day " + QByteArray::number(row) + ' ' + text.toUtf8();
    }
};

Write probeWrite(qint64 base, int j)
{
    const qint64 k = j / 2 + 1;
    return {j % 2 == 0 ? -1 : int(k % 7), QString::number(base + k)};
}

// Copies the database and whatever journal it left to another folder, so that
// checking the copy leaves the original, hot journal and all, for the store to
// recover when the next round opens it.
bool copyDatabase(const QString &from, const QString &to)
{
    QDir target(to);
    for (const QString &f : target.entryList(QDir::Files))
        target.remove(f);
    const QDir source(from);
    for (const QString &f : source.entryList({"gunsaat.mdb*"}, QDir::Files)) {
        if (!QFile::copy(source.filePath(f), target.filePath(f)))
            return false;
    }
    return true;
}

} // namespace

class TestStoreCrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void killedWriterLeavesWholeRows();
    void killedUpgradeIsAllOrNothing();

private:
    quint32 m_seed = 0;

    // Starts the probe and waits until it reports the store open.
    bool startProbe(QProcess &probe, const QStringList &args);
};

void TestStoreCrash::initTestCase()
{
    bool ok = false;
    m_seed = qEnvironmentVariableIntValue("VELORIN_CRASH_SEED", &ok);
    if (!ok)
        m_seed = 20240613;
    qInfo("kill moments from seed %u (VELORIN_CRASH_SEED repeats them)", m_seed);
}

bool TestStoreCrash::startProbe(QProcess &probe, const QStringList &args)
{
    probe.start(QStringLiteral(STORE_WRITER_PROBE), args);
    if (!probe.waitForStarted())
        return false;
    while (!probe.canReadLine()) {
        if (!probe.waitForReadyRead(10000))
            break;
    }
    if (probe.readLine() == "open\n")
        return true;
    probe.kill();
    probe.waitForFinished();
    qWarning("probe did not open the store: %s", probe.readAllStandardError().constData());
    return false;
}

void TestStoreCrash::killedWriterLeavesWholeRows()
{
    TempFolder folder;
    QVERIFY(folder.installDatabase());
    // One text in every column the probe writes, so that a torn row shows.
    QStringList slotSets;
    for (const QString &c : Schema::slotColumns())
        slotSets << Schema::quoted(c) + " = '0'";
    QStringList settingSets;
    for (const QString &c : Schema::settingsColumns())
        settingSets << Schema::quoted(c) + " = '0'";
    QVERIFY(folder.sql(QStringLiteral("UPDATE gunler SET %1; UPDATE calmasuresi SET %2;")
                           .arg(slotSets.join(','), settingSets.join(','))));
    const QString checkFolder = folder.file("check");
    QVERIFY(QDir().mkpath(checkFolder));

    // What each row must hold: its last write that was reported or seen.
    QString settings = "0";
    QStringList days(7, "0");
    const FileState initial = readFile(folder.file("gunsaat.mdb"));
    QVERIFY2(initial.error.isEmpty(), qPrintable(initial.error));
    const QStringList tables = initial.tables;
    const QStringList titles = initial.titles;

    QRandomGenerator random(m_seed);
    int reportedWrites = 0;
    int killsMidWrite = 0;
    int unreportedCommits = 0;
    for (int round = 0; round < WriterRounds; ++round) {
        const qint64 base = qint64(round + 1) * 1000000;
        QProcess probe;
        QVERIFY2(startProbe(probe, {folder.path(), QString::number(base)}),
                 qPrintable(QStringLiteral("round %1").arg(round)));
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(MaxKillDelayUs)));
        probe.kill();
        QVERIFY(probe.waitForFinished());
        QVERIFY2(probe.exitStatus() == QProcess::CrashExit,
                 probe.readAllStandardError().constData()); // it was writing when killed

        // A line without its end was cut off by the kill and does not count.
        QList<QByteArray> lines = probe.readAllStandardOutput().split('\n');
        lines.removeLast();
        for (int j = 0; j < lines.size(); ++j) {
            const Write w = probeWrite(base, j);
            QCOMPARE(lines.at(j), w.report());
            if (w.row < 0)
                settings = w.text;
            else
                days[w.row] = w.text;
        }
        reportedWrites += lines.size();
        const Write next = probeWrite(base, lines.size());

        QVERIFY(copyDatabase(folder.path(), checkFolder));
        if (QFile::exists(checkFolder + "/gunsaat.mdb-journal"))
            ++killsMidWrite;
        const FileState state = readFile(checkFolder + "/gunsaat.mdb");
        const QString where = QStringLiteral("round %1, base %2, %3 writes reported")
                                  .arg(round)
                                  .arg(base)
                                  .arg(lines.size());
        QVERIFY2(state.error.isEmpty(), qPrintable(where + ": " + state.error));
        QVERIFY2(state.integrity == "ok", qPrintable(where + ": " + state.integrity));
        QCOMPARE(state.tables, tables);
        QCOMPARE(state.titles, titles);
        QCOMPARE(state.settingsRows.size(), 1);
        QCOMPARE(state.dayRows.size(), 7);

        // The interrupted write may or may not have been committed; either
        // way each row holds one write's text in every column.
        const auto check = [&](int row, const QStringList &values, QString &held) {
            const std::optional<QString> value = commonValue(values);
            if (!value)
                return where + ": torn row " + QString::number(row) + ": " + values.join(',');
            if (*value == held)
                return QString();
            if (row == next.row && *value == next.text) {
                held = next.text;
                ++unreportedCommits;
                return QString();
            }
            return where + ": row " + QString::number(row) + " holds " + *value + ", expected " +
                   held + (row == next.row ? " or " + next.text : QString());
        };
        const QString settingsFault = check(-1, state.settingsRows.first(), settings);
        QVERIFY2(settingsFault.isEmpty(), qPrintable(settingsFault));
        for (int d = 0; d < 7; ++d) {
            const QStringList &row = state.dayRows.at(d);
            QCOMPARE(row.first(), Schema::dayNames().at(d)); // the key is never written
            const QString dayFault = check(d, row.mid(1), days[d]);
            QVERIFY2(dayFault.isEmpty(), qPrintable(dayFault));
        }
    }
    qInfo("%d rounds, %d writes reported, %d kills left a journal, %d writes committed unreported",
          WriterRounds, reportedWrites, killsMidWrite, unreportedCommits);
    // Some kills must have landed inside a write, or the test proved little.
    QVERIFY(killsMidWrite > 0);

    // The store itself recovers the last round's journal and reads the same.
    Store store(folder.path());
    store.openStore();
    QCOMPARE(store.setting("ogrzili"), settings);
    QCOMPARE(store.setting("cpders"), settings);
    for (int d = 0; d < 7; ++d) {
        store.selectDayRow(store.todayRow(), Schema::dayNames().at(d));
        QCOMPARE(store.todayRow().value("toplanma"), days.at(d));
        QCOMPARE(store.todayRow().value("12dcikis"), days.at(d));
    }
}

void TestStoreCrash::killedUpgradeIsAllOrNothing()
{
    // A file from before the main-page volume column: opening it adds the
    // column with its value. A kill during that leaves the old file or the
    // whole upgrade, never the column without its value.
    TempFolder original;
    QVERIFY(original.installDatabase());
    QVERIFY(original.sql("ALTER TABLE calmasuresi DROP COLUMN anases;"));
    QFile oldFile(original.file("gunsaat.mdb"));
    QVERIFY(oldFile.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = oldFile.readAll();
    const FileState old = readFile(original.file("gunsaat.mdb"));
    QVERIFY2(old.error.isEmpty(), qPrintable(old.error));
    QVERIFY(!old.settingsColumns.contains("anases"));

    TempFolder folder;
    const QString file = folder.file("gunsaat.mdb");
    const auto installOld = [&] {
        QDir dir(folder.path());
        for (const QString &f : dir.entryList({"gunsaat.mdb*"}, QDir::Files))
            dir.remove(f);
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(oldBytes) == oldBytes.size();
    };

    // How long the probe takes to open an old file; kills spread over that.
    QVERIFY(installOld());
    QElapsedTimer timer;
    timer.start();
    QProcess probe;
    QVERIFY(startProbe(probe, {folder.path()}));
    const qint64 openUs = timer.nsecsElapsed() / 1000;
    probe.kill();
    probe.waitForFinished();

    QRandomGenerator random(m_seed);
    int kept = 0;
    int upgraded = 0;
    for (int round = 0; round < UpgradeRounds; ++round) {
        QVERIFY(installOld());
        QProcess p;
        p.start(QStringLiteral(STORE_WRITER_PROBE), {folder.path()});
        QVERIFY(p.waitForStarted());
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(openUs + 1)));
        p.kill();
        QVERIFY(p.waitForFinished());

        const FileState state = readFile(file);
        const QString where = QStringLiteral("round %1").arg(round);
        QVERIFY2(state.error.isEmpty(), qPrintable(where + ": " + state.error));
        QVERIFY2(state.integrity == "ok", qPrintable(where + ": " + state.integrity));
        QCOMPARE(state.dayRows, old.dayRows);
        QCOMPARE(state.titles, old.titles);
        QCOMPARE(state.settingsRows.size(), 1);
        if (state.settingsColumns == old.settingsColumns) {
            QCOMPARE(state.settingsRows, old.settingsRows);
            ++kept;
        } else {
            QCOMPARE(state.settingsColumns, old.settingsColumns + QStringList{"anases"});
            QVERIFY2(state.settingsRows.first().last() == "95",
                     qPrintable(where + ": the new column holds '" +
                                state.settingsRows.first().last() + "'"));
            QCOMPARE(state.settingsRows.first().mid(0, old.settingsColumns.size()),
                     old.settingsRows.first());
            ++upgraded;
        }
    }
    qInfo("%d rounds over %lld us of opening: %d kept the old file, %d upgraded", UpgradeRounds,
          openUs, kept, upgraded);
}

QTEST_GUILESS_MAIN(TestStoreCrash)
#include "TestStoreCrash.moc"
