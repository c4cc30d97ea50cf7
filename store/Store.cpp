#include "store/Store.h"

#include "store/SettingsColumns.h"

#include "core/Errors.h"
#include "core/IClock.h"
#include "core/IMessages.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <atomic>

#include <sys/stat.h>

namespace {

QString connectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("velorin-store-%1").arg(counter++);
}

QString columnList(const QStringList &columns)
{
    QStringList q;
    for (const QString &c : columns)
        q << Schema::quoted(c);
    return q.join(QStringLiteral(", "));
}

// A failed write names the file: the engine's text alone ("attempt to write a
// readonly database") does not say which file to look at.
StoreError writeFailed(const QString &file, const QString &why)
{
    return StoreError(QStringLiteral("Veritabanına yazılamadı: %1\n%2").arg(file, why));
}

// Another connection holds a lock that keeps this one from reading or writing
// for now. A failed COMMIT comes without SQLite's code, only with its text.
bool isLock(const QSqlError &error)
{
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    if (numeric) {
        const int primary = code & 0xff; // extended codes keep the primary one in the low byte
        return primary == 5 /* SQLITE_BUSY */ || primary == 6 /* SQLITE_LOCKED */;
    }
    const QString text = error.databaseText();
    return text.startsWith(QLatin1String("database is locked")) ||
           text.startsWith(QLatin1String("database table is locked"));
}

} // namespace

Store::Store(const QString &folder, ITimerFactory *timers, IMessages *messages)
    : m_folder(folder), m_connection(connectionName()),
      m_titleRow(std::make_unique<Dataset>("titleRow", Schema::TitleTable, Schema::titleColumns())),
      m_editedDayRow(
          std::make_unique<Dataset>("editedDayRow", Schema::DayTable, Schema::dayColumns())),
      m_statementRunner(
          std::make_unique<Dataset>("statementRunner", Schema::DayTable, Schema::dayColumns())),
      m_todayRow(std::make_unique<Dataset>("todayRow", Schema::DayTable, Schema::dayColumns())),
      m_settingsRow(std::make_unique<Dataset>("settingsRow", Schema::SettingsTable,
                                              Schema::settingsColumns())),
      m_messages(messages)
{
    if (timers) {
        m_retryTimer = timers->createTimer(TimerKind::Interval, RetryMs);
        QObject::connect(m_retryTimer.get(), &ITimer::timeout, m_retryTimer.get(),
                         [this] { writeUnwrittenSettings(); });
    }
}

Store::~Store()
{
    if (m_open && m_settingsUnwritten && m_fileTrouble.isEmpty()) {
        // The program ends and no bell is left to keep on time: the last
        // settings may wait a moment for a lock rather than be lost.
        QSqlQuery(QSqlDatabase::database(m_connection, false))
            .exec(QStringLiteral("PRAGMA busy_timeout = 3000"));
        write(*m_settingsRow, false);
    }
    close();
}

QString Store::path() const
{
    return QDir(m_folder).filePath(QStringLiteral("gunsaat.mdb"));
}

bool Store::isOpen() const
{
    return m_open;
}

void Store::close()
{
    for (Dataset *d : {m_titleRow.get(), m_editedDayRow.get(), m_statementRunner.get(),
                       m_todayRow.get(), m_settingsRow.get()})
        d->close();
    m_settingsUnwritten = false;
    m_writeFailureReported = false;
    if (m_retryTimer)
        m_retryTimer->stop();
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

void Store::openStore()
{
    m_openFailure.clear();
    close();
    try {
        m_connection = openConnection(datasets(), false, m_calendarTables);
    } catch (const StoreError &e) {
        close();
        // Every later use fails with this same text, so that the user, told
        // once why, is not told again in other words while the box is up.
        m_openFailure = e.text();
        throw;
    }
    m_open = true;
    m_fileTrouble.clear();
    m_identity = identityOf(path());
}

std::array<Dataset *, 5> Store::datasets() const
{
    return {m_titleRow.get(), m_editedDayRow.get(), m_statementRunner.get(), m_todayRow.get(),
            m_settingsRow.get()};
}

QString Store::openConnection(const std::array<Dataset *, 5> &datasets, bool reopening,
                              bool &calendarTables)
{
    const QString file = path();
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile())
        throw StoreError(QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(file));

    const QString name = connectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    const auto fail = [&db, &name](const QString &text) {
        db = QSqlDatabase(); // no handle left, so that the connection can be removed
        QSqlDatabase::removeDatabase(name);
        return StoreError(text);
    };
    // mode=rw: open an existing file only, never create one. Other processes
    // may have the file open at the same time, but their locks are never
    // waited for: this thread keeps the bells on time.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0"));
    db.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?mode=rw"));
    if (!db.open()) {
        const QString why = db.lastError().text();
        db.close();
        throw fail(QStringLiteral("Veritabanı dosyası açılamadı: %1\n%2").arg(file, why));
    }
    try {
        // An empty file would open as an empty database, and no table read.
        if (info.size() == 0)
            throw StoreError(QStringLiteral("Dosya boş."));
        // Opening reads nothing yet: a file that is no database at all is
        // found by the first read, and said in plain words.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            if (probe.lastError().nativeErrorCode() == QLatin1String("26")) // SQLITE_NOTADB
                throw StoreError(QStringLiteral("Bu dosya bir veritabanı değil."));
            throw StoreError(probe.lastError().text());
        }
        probe.finish();
        // A file that changed under the program may have been caught half
        // written, or damaged: it is checked whole before anything of it is
        // believed (a file of a few pages; milliseconds).
        if (reopening) {
            if (!probe.exec(QStringLiteral("PRAGMA quick_check")))
                throw StoreError(probe.lastError().text());
            if (probe.next() && probe.value(0).toString() != QLatin1String("ok"))
                throw StoreError(probe.value(0).toString());
            probe.finish();
        }
        // One transaction: the upgrade of an older file is kept only when the
        // whole file then loads, and a crash never leaves half of it.
        if (!db.transaction())
            throw StoreError(db.lastError().text());
        try {
            migrate(db, calendarTables);
            for (Dataset *dataset : datasets) {
                if (reopening && !dataset->isOpen())
                    continue;
                read(db, *dataset, reopening ? dataset->query() : Dataset::Query{});
            }
        } catch (const StoreError &) {
            db.rollback();
            throw;
        }
        if (!db.commit()) {
            const QString why = db.lastError().text();
            db.rollback();
            throw StoreError(why);
        }
    } catch (const StoreError &e) {
        db.close();
        throw fail(QStringLiteral("Veritabanı dosyası okunamadı: %1\n%2").arg(file, e.text()));
    }
    return name;
}

void Store::migrate(QSqlDatabase &db, bool &hasCalendarTables)
{
    QSqlQuery q(db);
    const QSqlRecord record = db.record(Schema::SettingsTable);
    if (!record.isEmpty() && !record.contains(QStringLiteral("anases"))) {
        if (!q.exec(QStringLiteral("ALTER TABLE calmasuresi ADD COLUMN anases TEXT")) ||
            !q.exec(QStringLiteral("UPDATE calmasuresi SET anases = '95'")))
            throw StoreError(q.lastError().text());
    }
    // The school calendar's tables, empty, in a file from before it. A file
    // that may not be written opens without them, its calendar empty: its
    // weekly bells still ring. A lock fails the open, which is tried again,
    // so that a school's holidays are never skipped for a whole run.
    const QStringList tables = db.tables();
    hasCalendarTables = true;
    const QList<QPair<QString, QString>> calendarTables{
        {Schema::HolidayTable,
         QStringLiteral("CREATE TABLE tatiller (baslangic TEXT, bitis TEXT, ad TEXT)")},
        {Schema::SpecialDateTable,
         QStringLiteral("CREATE TABLE ozelgunler (tarih TEXT, gunler TEXT)")}};
    for (const auto &[table, create] : calendarTables) {
        if (tables.contains(table) || q.exec(create))
            continue;
        if (isLock(q.lastError()))
            throw StoreError(q.lastError().text());
        hasCalendarTables = false;
    }
}

QSqlDatabase Store::database()
{
    ensureFileUsable();
    return QSqlDatabase::database(m_connection, false);
}

void Store::writeTransaction(const std::function<void(QSqlQuery &)> &work)
{
    QSqlDatabase db = database();
    const auto fail = [this](const QString &why) { return writeFailed(path(), why); };
    if (!db.transaction())
        throw fail(db.lastError().text());
    try {
        QSqlQuery q(db);
        work(q);
    } catch (...) {
        db.rollback();
        noteOwnWrite();
        throw;
    }
    if (!db.commit()) {
        // A COMMIT that met a lock leaves the transaction open.
        const QString why = db.lastError().text();
        db.rollback();
        noteOwnWrite();
        throw fail(why);
    }
    noteOwnWrite();
}

void Store::ensureOpen() const
{
    if (m_open)
        return;
    if (!m_openFailure.isEmpty())
        throw StoreError(m_openFailure);
    throw StoreError(QStringLiteral("Veritabanı açık değil: %1").arg(path()));
}

Store::FileIdentity Store::identityOf(const QString &file)
{
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void Store::noteOwnWrite()
{
    m_identity = identityOf(path());
}

void Store::checkFile()
{
    if (!m_open)
        return;
    const FileIdentity now = identityOf(path());
    if (now == m_identity)
        return;
    if (!now.exists) {
        fileUnusable(now, QStringLiteral("Veritabanı dosyası silinmiş: %1").arg(path()));
        return;
    }
    reopenChangedFile(now);
}

void Store::reopenChangedFile(const FileIdentity &now)
{
    // Read into copies, so that a file that cannot be read leaves every
    // value in memory as it was: today's bells still ring from them.
    std::array<Dataset, 5> copies{*m_titleRow, *m_editedDayRow, *m_statementRunner, *m_todayRow,
                                  *m_settingsRow};
    std::array<Dataset *, 5> targets;
    for (size_t i = 0; i < copies.size(); ++i)
        targets[i] = &copies[i];
    bool calendarTables = false;
    QString connection;
    try {
        connection = openConnection(targets, true, calendarTables);
    } catch (const StoreError &e) {
        // Another program in the middle of writing it: tried again at the
        // next check.
        if (e.text().contains(QLatin1String("database is locked")) ||
            e.text().contains(QLatin1String("database table is locked")))
            return;
        fileUnusable(now, e.text());
        return;
    }
    const std::array<Dataset *, 5> live = datasets();
    for (size_t i = 0; i < live.size(); ++i) {
        // What the program changed and has not written yet is its own: it
        // goes to the new file, column by column.
        if (copies[i].isOpen())
            copies[i].setPendingChanges(live[i]->pendingChanges());
        *live[i] = copies[i];
    }
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_connection = connection;
    m_calendarTables = calendarTables;
    m_identity = identityOf(path());
    m_fileTrouble.clear();
    // Settings saved for later still wait: the retry writes them to this file.
    if (m_fileListener)
        m_fileListener(StoreFileEvent::Reread, path());
}

void Store::fileUnusable(const FileIdentity &now, const QString &why)
{
    // Nothing more is read from it or written to it: the old connection may
    // still reach a file renamed away or deleted, and writing there would
    // lose the change. The next change of the file is tried again.
    m_identity = now;
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_fileTrouble = why + QStringLiteral("\nAyarlar ve bugünün saatleri bellekteki gibi "
                                         "kullanılıyor; dosyaya bir şey yazılmıyor.");
    if (m_fileListener)
        m_fileListener(StoreFileEvent::Unusable, m_fileTrouble);
}

void Store::ensureFileUsable()
{
    ensureOpen();
    checkFile();
    if (!m_fileTrouble.isEmpty())
        throw StoreError(m_fileTrouble);
}

void Store::load(Dataset &dataset, const Dataset::Query &query, bool keepOnFailure)
{
    ensureFileUsable();
    if (!keepOnFailure)
        dataset.close();
    read(QSqlDatabase::database(m_connection, false), dataset, query);
}

void Store::read(const QSqlDatabase &db, Dataset &dataset, const Dataset::Query &query)
{
    if (query.none) {
        dataset.reset({}, query);
        return;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT rowid, %1 FROM %2%3 ORDER BY rowid")
                            .arg(columnList(dataset.columns()), dataset.table(), query.where);
    if (!q.prepare(sql))
        throw StoreError(q.lastError().text());
    for (const QVariant &v : query.values)
        q.addBindValue(v);
    if (!q.exec())
        throw StoreError(q.lastError().text());
    QVector<Dataset::Row> rows;
    const int n = dataset.columns().size();
    while (q.next()) {
        Dataset::Row row;
        row.rowId = q.value(0).toLongLong();
        row.values.resize(n);
        for (int i = 0; i < n; ++i)
            row.values[i] = q.value(i + 1).toString();
        rows.append(std::move(row));
    }
    dataset.reset(std::move(rows), query);
}

namespace {

Dataset::Query dayQuery(const QString &dayName)
{
    return {false, QStringLiteral(" WHERE gunler = ?"), {dayName}};
}

} // namespace

void Store::selectDayRow(Dataset &dataset, const QString &dayName)
{
    load(dataset, dayQuery(dayName));
}

void Store::clearDayRow(Dataset &dataset)
{
    ensureOpen();
    dataset.reset({}, {true, {}, {}});
}

void Store::refreshDayRow(Dataset &dataset, const QString &dayName)
{
    load(dataset, dayQuery(dayName), true);
}

void Store::post(Dataset &dataset, bool allowInsert)
{
    ensureOpen();
    if (!dataset.isOpen())
        throw StoreError(QStringLiteral("%1: veri kümesi kapalı").arg(dataset.name()));
    if (!dataset.currentRow() && !allowInsert)
        throw StoreError(QStringLiteral("%1: yazılacak kayıt yok").arg(dataset.name()));
    ensureFileUsable();
    const QSqlError error = write(dataset, allowInsert);
    if (error.isValid())
        throw writeFailed(path(), error.text());
}

QSqlError Store::write(Dataset &dataset, bool allowInsert)
{
    checkFile();
    if (!m_fileTrouble.isEmpty())
        return QSqlError(QString(), m_fileTrouble, QSqlError::UnknownError);
    const Dataset::Row *row = dataset.currentRow();
    if (!row && !allowInsert)
        return QSqlError(QString(), QStringLiteral("%1: yazılacak kayıt yok").arg(dataset.name()),
                         QSqlError::UnknownError);

    // An existing row gets the columns changed here and nothing else, so that
    // a value another program wrote meanwhile is never put back as it was.
    QStringList columns;
    QVariantList values;
    if (row) {
        for (const auto &[index, text] : dataset.pendingChanges()) {
            columns << dataset.columns().at(index);
            values << text;
        }
    } else {
        columns = dataset.columns();
        for (const QString &text : dataset.editedValues())
            values << text;
    }
    qint64 rowId = row ? row->rowId : -1;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.transaction())
            return db.lastError();
        QSqlQuery q(db);
        QString sql;
        if (row) {
            QStringList sets;
            for (const QString &c : columns)
                sets << Schema::quoted(c) + QStringLiteral(" = ?");
            // Nothing changed: the row is still written, to its own values,
            // so that a file that may not be written is found at once.
            if (sets.isEmpty())
                sets << Schema::quoted(dataset.columns().first()) + QStringLiteral(" = ") +
                            Schema::quoted(dataset.columns().first());
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                      .arg(dataset.table(), sets.join(QStringLiteral(", ")));
            values << rowId;
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(dataset.table(), columnList(columns), marks.join(", "));
        }
        bool ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok) {
            const QSqlError error = q.lastError();
            db.rollback();
            noteOwnWrite();
            return error;
        }
        if (!row)
            rowId = q.lastInsertId().toLongLong();
        if (!db.commit()) {
            // A COMMIT that met a lock leaves the transaction open.
            const QSqlError error = db.lastError();
            db.rollback();
            noteOwnWrite();
            return error;
        }
        noteOwnWrite();
    }
    dataset.commitPending(rowId);
    if (&dataset == m_settingsRow.get()) {
        // Whatever was saved for later went out with this row.
        m_settingsUnwritten = false;
        m_writeFailureReported = false;
        if (m_retryTimer)
            m_retryTimer->stop();
    }
    return {};
}

void Store::saveSettings(const QList<QPair<QString, QString>> &changes)
{
    ensureOpen();
    m_settingsRow->edit();
    for (const auto &c : changes)
        m_settingsRow->setValue(c.first, c.second);
    post(*m_settingsRow);
}

void Store::saveSetting(const QString &column, const QString &text)
{
    saveSettings({{column, text}});
}

void Store::saveSettingsNowOrLater(const QList<QPair<QString, QString>> &changes)
{
    ensureOpen();
    m_settingsRow->edit();
    for (const auto &c : changes)
        m_settingsRow->setValue(c.first, c.second);
    m_settingsUnwritten = true;
    writeUnwrittenSettings();
}

void Store::saveSettingNowOrLater(const QString &column, const QString &text)
{
    saveSettingsNowOrLater({{column, text}});
}

void Store::writeUnwrittenSettings()
{
    if (!m_settingsUnwritten || !m_open)
        return;
    const QSqlError error = write(*m_settingsRow, false);
    if (!error.isValid())
        return;
    if (m_retryTimer && !m_retryTimer->isActive())
        m_retryTimer->start();
    // A lock goes away by itself; a file that may not be written needs
    // someone to see to it, and the settings apply meanwhile all the same.
    if (isLock(error) || m_writeFailureReported || !m_messages)
        return;
    m_writeFailureReported = true;
    m_messages->report(writeFailed(path(), error.text()).text() +
                       QStringLiteral("\nAyarlar program kapanana kadar geçerli, ancak "
                                      "dosyaya kaydedilemiyor."));
}

QString Store::title() const
{
    ensureOpen();
    return m_titleRow->value(QStringLiteral("baslik"));
}

void Store::setPendingTitle(const QString &text)
{
    if (m_titleRow->isOpen())
        m_titleRow->setValue(QStringLiteral("baslik"), text);
}

void Store::saveTitle(const QString &text)
{
    m_titleRow->edit();
    m_titleRow->setValue(QStringLiteral("baslik"), text);
    post(*m_titleRow, true);
}

Settings Store::settings() const
{
    ensureOpen();
    return settingsFrom([this](const QString &column) { return m_settingsRow->value(column); });
}

namespace {

// The columns of the fields that differ from the row's. A field that reads
// the same is left as stored (a flag stored as "yes" stays "yes").
QList<QPair<QString, QString>> changedColumns(const Dataset &row, const Settings &settings)
{
    const auto now =
        settingsColumns(settingsFrom([&row](const QString &column) { return row.value(column); }));
    const auto wanted = settingsColumns(settings);
    QList<QPair<QString, QString>> changes;
    for (qsizetype i = 0; i < wanted.size(); ++i)
        if (wanted[i].second != now[i].second)
            changes.append(wanted[i]);
    return changes;
}

} // namespace

void Store::save(const Settings &settings)
{
    ensureOpen();
    saveSettings(changedColumns(*m_settingsRow, settings));
}

void Store::saveNowOrLater(const Settings &settings)
{
    ensureOpen();
    saveSettingsNowOrLater(changedColumns(*m_settingsRow, settings));
}

void Store::stage(const Settings &settings)
{
    ensureOpen();
    for (const auto &c : changedColumns(*m_settingsRow, settings))
        m_settingsRow->setValue(c.first, c.second);
}

Settings Store::writtenSettings() const
{
    ensureOpen();
    const Dataset &row = *m_settingsRow;
    const Dataset::Row *current = row.currentRow();
    return settingsFrom([&row, current](const QString &column) {
        if (!current)
            return QString();
        for (qsizetype i = 0; i < row.columns().size(); ++i)
            if (row.columns().at(i).compare(column, Qt::CaseInsensitive) == 0)
                return current->values.value(i);
        return QString();
    });
}

QString Store::setting(const QString &column) const
{
    ensureOpen();
    return m_settingsRow->value(column);
}

void Store::executeStatement(const QString &sql, const QVariantList &values)
{
    ensureFileUsable();
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.prepare(sql))
        throw writeFailed(path(), q.lastError().text());
    for (const QVariant &v : values)
        q.addBindValue(v);
    const bool ok = q.exec();
    noteOwnWrite();
    if (!ok)
        throw writeFailed(path(), q.lastError().text());
}
