#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <map>

// A result set kept open for the whole run, with a current row and the edits
// pending in it. Every value is text, as stored. Column names are matched
// without regard to letter case. The Store fills and writes datasets.
class Dataset
{
public:
    Dataset(const QString &name, const QString &table, const QStringList &columns);

    QString name() const { return m_name; }
    QString table() const { return m_table; }
    const QStringList &columns() const { return m_columns; }

    bool isOpen() const { return m_open; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int rowCount() const { return m_rows.size(); }

    // The text of a column in the current row (pending edit included);
    // empty when the dataset is empty or closed. Throws StoreError for a
    // column that the table does not have.
    QString value(const QString &column) const;

    // Puts the current row into editing (nothing happens when it already is)
    // and sets a column's new text, pending until the row is written.
    void edit();
    bool isEditing() const { return m_editing; }
    void setValue(const QString &column, const QString &text);
    bool hasPendingChanges() const { return !m_pending.empty(); }
    // Drops the pending changes.
    void cancel();

    // Store side.
    struct Row
    {
        qint64 rowId = -1;
        QVector<QString> values;
    };
    // Which rows were last read into it, so that they can be read again
    // from a file replaced under the program: the whole table, the rows
    // that match where (with its bound values), or none (emptied without
    // reading).
    struct Query
    {
        bool none = false;
        QString where;
        QVariantList values;
    };
    void reset(QVector<Row> rows) { reset(std::move(rows), Query()); }
    void reset(QVector<Row> rows, const Query &query);
    const Query &query() const { return m_query; }
    void close();
    const Row *currentRow() const { return m_rows.isEmpty() ? nullptr : &m_rows.first(); }
    // Values of the current row with the pending edits applied, in column order.
    QVector<QString> editedValues() const;
    // After a successful write: the pending edits become the row's values.
    void commitPending(qint64 rowId);
    // The pending edits by column index, to be written or carried over to
    // the same rows read again.
    const std::map<int, QString> &pendingChanges() const { return m_pending; }
    void setPendingChanges(const std::map<int, QString> &pending);

private:
    int indexOf(const QString &column) const;

    QString m_name;
    QString m_table;
    QStringList m_columns;
    bool m_open = false;
    QVector<Row> m_rows;
    bool m_editing = false;
    std::map<int, QString> m_pending;
    Query m_query;
};
