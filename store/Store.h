#pragma once

#include "store/Dataset.h"

#include <QPair>
#include <QString>
#include <QVariantList>

#include <memory>

// The settings store: one connection to gunsaat.mdb in the program's folder
// and the five datasets kept open on it for the whole run. Every value passes
// as a bound parameter; column names come only from the fixed schema.
// Operations throw StoreError with a readable text on failure.
class Store
{
public:
    // folder: the executable's folder, where gunsaat.mdb lies.
    explicit Store(const QString &folder);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    QString path() const;

    // Closes any open connection, opens the file (never creating it) and the
    // five datasets in order. A file from before the main-page volume had its
    // own column gets the column "anases" with the value 95.
    void openStore();
    bool isOpen() const;
    void close();

    // The title row of baslik.
    Dataset &titleRow() { return *m_titleRow; }
    // The stored title; fails when the store is not open, rather than
    // reading as empty text.
    QString title() const;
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

    // Writes the dataset's current row with its pending changes back to the
    // table, the whole row in one transaction. allowInsert: an empty dataset
    // gets a new row (otherwise writing an empty dataset fails).
    void post(Dataset &dataset, bool allowInsert = false);

    // Sets the given settings columns and writes the whole settings row, with
    // every change pending in it, at once.
    void saveSettings(const QList<QPair<QString, QString>> &changes = {});
    // Convenience: one column.
    void saveSetting(const QString &column, const QString &text);
    // The text of a settings column; throws StoreError when the store is not open.
    QString setting(const QString &column) const;

    // Runs an update statement on the statement runner. The statement is
    // built by the caller from schema names; every value is bound.
    void executeStatement(const QString &sql, const QVariantList &values = {});

private:
    void load(Dataset &dataset, const QString &where = {}, const QVariantList &values = {},
              bool keepOnFailure = false);
    void ensureOpen() const;
    void migrate();

    QString m_folder;
    QString m_connection;
    bool m_open = false;
    std::unique_ptr<Dataset> m_titleRow;
    std::unique_ptr<Dataset> m_editedDayRow;
    std::unique_ptr<Dataset> m_statementRunner;
    std::unique_ptr<Dataset> m_todayRow;
    std::unique_ptr<Dataset> m_settingsRow;
};
