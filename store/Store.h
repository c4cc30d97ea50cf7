#pragma once

#include "store/Dataset.h"
#include "store/Settings.h"

#include <QPair>
#include <QString>
#include <QVariantList>

#include <memory>

class IMessages;
class ITimer;
class ITimerFactory;
class QSqlDatabase;
class QSqlError;

// The settings store: one connection to gunsaat.mdb in the program's folder
// and the five datasets kept open on it for the whole run. Every value passes
// as a bound parameter; column names come only from the fixed schema.
// Operations throw StoreError with a readable text on failure.
//
// No call ever waits for another program's lock on the file: a read or a
// write that meets one fails at once, so that the clock and the bells are
// never held up by the store.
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

    // Writes the dataset's current row with its pending changes back to the
    // table, the whole row in one transaction. allowInsert: an empty dataset
    // gets a new row (otherwise writing an empty dataset fails).
    void post(Dataset &dataset, bool allowInsert = false);

    // Sets the given settings columns and writes the whole settings row, with
    // every change pending in it, at once. For what the user saves: a failure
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
    // (CalendarTables); throws StoreError when the store is not open.
    QSqlDatabase database() const;
    // Whether the file has the school calendar's tables: an older file that
    // may not be written has none, and its calendar reads as empty.
    bool hasCalendarTables() const { return m_open && m_calendarTables; }

private:
    void openFile();
    // Writes the dataset's row; an invalid error when it succeeded.
    QSqlError write(Dataset &dataset, bool allowInsert);
    void writeUnwrittenSettings();
    void load(Dataset &dataset, const QString &where = {}, const QVariantList &values = {},
              bool keepOnFailure = false);
    void ensureOpen() const;
    void migrate();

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
};
