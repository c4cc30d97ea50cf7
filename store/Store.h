#pragma once

#include "store/Dataset.h"
#include "store/Settings.h"

#include <QPair>
#include <QString>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>

class IMessages;
class ITimer;
class ITimerFactory;
class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// What a check of gunsaat.mdb found, for whoever tells the user.
enum class StoreFileEvent
{
    // Replaced (copied or renamed over) or changed by another program, and
    // read again.
    Reread,
    // Deleted, emptied or damaged: left alone, the values in memory kept.
    Unusable,
};

// The settings store: one connection to gunsaat.mdb in the program's folder
// and the five datasets kept open on it for the whole run. Every value passes
// as a bound parameter; column names come only from the fixed schema.
// Operations throw StoreError with a readable text on failure.
//
// No call ever waits for another program's lock on the file: a read or a
// write that meets one fails at once, so that the clock and the bells are
// never held up by the store.
//
// The file may change under the store: copied or renamed over by a backup,
// edited by another program, emptied, damaged or deleted. Every read and
// write first checks that the file is still the one the store read, as it
// left it (checkFile), so that nothing is written over a file that changed.
// Writes set only the columns changed in the program, never a whole row.
class Store
{
public:
    // How often settings that could not be written are tried again.
    static constexpr int RetryMs = 1000;

    // folder: the executable's folder, where gunsaat.mdb lies. timers and
    // messages serve the settings saved with saveSettingsNowOrLater: without
    // a timer factory they are tried again only at the next such save.
    explicit Store(const QString &folder, ITimerFactory *timers = nullptr,
                   IMessages *messages = nullptr);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    QString path() const;

    // Closes any open connection, opens the file (never creating it) and the
    // five datasets in order. A file from before the main-page volume had its
    // own column gets the column "anases" with the value 95; one from before
    // the school calendar gets its two tables, empty.
    void openStore();
    bool isOpen() const;
    void close();

    // The title row of baslik.
    Dataset &titleRow() { return *m_titleRow; }
    // The stored title; fails when the store is not open, rather than
    // reading as empty text.
    QString title() const;
    // A title typed but not saved: it waits in the title row (when the store
    // is open) and goes out with the next write of that row.
    void setPendingTitle(const QString &text);
    // Writes the title, adding the row when the table has none.
    void saveTitle(const QString &text);
    // The day shown on the timetable page.
    Dataset &editedDayRow() { return *m_editedDayRow; }
    // Runs the copy and clear updates.
    Dataset &statementRunner() { return *m_statementRunner; }
    // Today's row, which the dispatch compares with.
    Dataset &todayRow() { return *m_todayRow; }
    // The one settings row of calmasuresi.
    Dataset &settingsRow() { return *m_settingsRow; }

    // Re-queries a day dataset with the row whose key equals dayName exactly.
    // No row: the dataset is empty and every slot reads as empty text.
    void selectDayRow(Dataset &dataset, const QString &dayName);
    // The same, but a read that fails leaves the dataset as it was: the bells
    // keep ringing from the last row read while the file is unreadable.
    void refreshDayRow(Dataset &dataset, const QString &dayName);

    // Empties a day dataset without reading: a day on which no row rings.
    void clearDayRow(Dataset &dataset);

    // Writes the dataset's pending changes back to its current row, only the
    // columns changed, in one transaction. allowInsert: an empty dataset gets
    // a new row (otherwise writing an empty dataset fails).
    void post(Dataset &dataset, bool allowInsert = false);

    // Sets the given settings columns and writes them, with every change
    // pending in the settings row, at once. For what the user saves: a failure
    // (a lock included) throws, and the changes stay pending in the row.
    void saveSettings(const QList<QPair<QString, QString>> &changes = {});
    // Convenience: one column.
    void saveSetting(const QString &column, const QString &text);

    // For settings that change as the program runs (volumes moved by hand,
    // the break music's remembered entry): the columns take their values at
    // once, and the settings row is written now if the file lets it. A write
    // that fails is kept and tried again every RetryMs, with the latest
    // values, until it succeeds. A lock is only waited out; any other failure
    // (a file or folder that may not be written) is reported once, without
    // waiting. Throws only when the store is not open or a column is unknown.
    void saveSettingsNowOrLater(const QList<QPair<QString, QString>> &changes);
    void saveSettingNowOrLater(const QString &column, const QString &text);
    // Whether settings saved that way still wait to be written.
    bool hasUnwrittenSettings() const { return m_settingsUnwritten; }
    // The settings row as a typed value; throws StoreError when the store is
    // not open. A flag reads as on only when stored as "True".
    Settings settings() const;
    // Writes the fields of settings that differ from the row, as
    // saveSettings(changes) and saveSettingsNowOrLater(changes) do.
    void save(const Settings &settings);
    void saveNowOrLater(const Settings &settings);
    // Sets the fields of settings that differ from the row without writing
    // them: they are in force at once and go with the row's next write.
    void stage(const Settings &settings);
    // The settings row as last written or read, without the changes pending
    // in it; throws StoreError when the store is not open.
    Settings writtenSettings() const;

    // The text of a settings column; throws StoreError when the store is not open.
    QString setting(const QString &column) const;

    // Runs an update statement on the statement runner. The statement is
    // built by the caller from schema names; every value is bound.
    void executeStatement(const QString &sql, const QVariantList &values = {});

    // The open connection, for the typed tables of this folder
    // (CalendarTables) to read from; throws StoreError when the store is not
    // open or its file cannot be used.
    QSqlDatabase database();
    // Runs work as one transaction on the connection: all of it or none.
    // How the typed tables write, so that the store knows the file as its own
    // writes leave it. Throws StoreError with the file's name on failure.
    void writeTransaction(const std::function<void(QSqlQuery &)> &work);
    // Whether the file has the school calendar's tables: an older file that
    // may not be written has none, and its calendar reads as empty.
    bool hasCalendarTables() const { return m_open && m_calendarTables; }

    // Whether gunsaat.mdb is still the file the store read, as the store
    // left it: the same file (device and inode), its size and time of change
    // those of the store's last read or write. Only a stat of the file when
    // nothing changed, so it can run as often as wanted.
    //   Replaced or changed: the file is read again (checked whole first):
    //   the settings, the title, the day rows as they were last selected,
    //   with the changes still pending in them carried over; the listener
    //   hears Reread. A file that another program holds locked meanwhile is
    //   tried again at the next check.
    //   Deleted, emptied or damaged (or replaced by such a file): nothing is
    //   written to it. The values read before stay in force, so today's
    //   bells ring from memory; every read and write fails with fileTrouble()
    //   until a good file is back, and the listener hears Unusable.
    void checkFile();
    // Why the file cannot be used now; empty when it can.
    QString fileTrouble() const { return m_fileTrouble; }
    // Told of what checkFile() found, as it is found: inside whatever store
    // call checked, so the listener must not call back into the store.
    using FileListener = std::function<void(StoreFileEvent, const QString &text)>;
    void setFileListener(FileListener listener) { m_fileListener = std::move(listener); }

private:
    // The file as stat() sees it; all zero when there is none.
    struct FileIdentity
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;

        bool operator==(const FileIdentity &) const = default;
    };
    static FileIdentity identityOf(const QString &file);
    std::array<Dataset *, 5> datasets() const;
    // Opens the file on a new connection and reads into datasets the rows
    // last read into each (a closed one stays closed when reopening). Sets
    // calendarTables; returns the connection's name. Throws StoreError and
    // leaves no connection behind on failure.
    QString openConnection(const std::array<Dataset *, 5> &datasets, bool reopening,
                           bool &calendarTables);
    void reopenChangedFile(const FileIdentity &now);
    void fileUnusable(const FileIdentity &now, const QString &why);
    // Checks the file; throws fileTrouble() when it cannot be used.
    void ensureFileUsable();
    // After a write of ours: the file as it left it is the one the store knows.
    void noteOwnWrite();
    // Writes the dataset's row; an invalid error when it succeeded.
    QSqlError write(Dataset &dataset, bool allowInsert);
    void writeUnwrittenSettings();
    void load(Dataset &dataset, const Dataset::Query &query, bool keepOnFailure = false);
    static void read(const QSqlDatabase &db, Dataset &dataset, const Dataset::Query &query);
    void ensureOpen() const;
    static void migrate(QSqlDatabase &db, bool &hasCalendarTables);

    QString m_folder;
    QString m_connection;
    bool m_open = false;
    // Why the last open failed; empty after a good one.
    QString m_openFailure;
    std::unique_ptr<Dataset> m_titleRow;
    std::unique_ptr<Dataset> m_editedDayRow;
    std::unique_ptr<Dataset> m_statementRunner;
    std::unique_ptr<Dataset> m_todayRow;
    std::unique_ptr<Dataset> m_settingsRow;
    IMessages *m_messages = nullptr;
    std::unique_ptr<ITimer> m_retryTimer;
    bool m_settingsUnwritten = false;
    bool m_calendarTables = false;
    bool m_writeFailureReported = false;
    // The file as the store last read or wrote it.
    FileIdentity m_identity;
    QString m_fileTrouble;
    FileListener m_fileListener;
};
