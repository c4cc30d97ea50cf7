/*
 * Keeps a dataset's rows as text and overlays pending edits, keyed by column index, on its first
 * row. setValue goes through edit, which needs an open dataset and sets the editing flag;
 * commitPending folds the overlay into the row, while cancel, reset and close discard it. Text
 * entering the overlay is first made well-formed UTF-16.
 */
#include "store/Dataset.h"

#include "core/Errors.h"

namespace {

// SQLite turns text into UTF-8 as it stores it, and half of a surrogate pair
// comes back changed, sometimes with the next character swallowed. Such a half
// becomes U+FFFD here, so that the row in memory is what the file keeps.
QString wellFormed(const QString &text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            result[i] = QChar::ReplacementCharacter;
    }
    return result;
}

} // namespace

Dataset::Dataset(const QString &name, const QString &table, const QStringList &columns)
    : m_name(name), m_table(table), m_columns(columns)
{
}

int Dataset::indexOf(const QString &column) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw StoreError(QStringLiteral("%1: '%2' alanı bulunamadı").arg(m_name, column));
}

QString Dataset::value(const QString &column) const
{
    const int i = indexOf(column);
    auto p = m_pending.find(i);
    // Pending text wins over stored text, so reads see edits before they are written.
    if (p != m_pending.end())
        return p->second;
    if (m_rows.isEmpty())
        return {};
    // values.value(i) gives an empty string when the row holds fewer values than i + 1.
    return m_rows.first().values.value(i);
}

void Dataset::edit()
{
    if (!m_open)
        throw StoreError(QStringLiteral("%1: veri kümesi kapalı").arg(m_name));
    m_editing = true;
}

void Dataset::setValue(const QString &column, const QString &text)
{
    // The column is looked up before edit(), so an unknown column throws without putting the
    // dataset into editing.
    const int i = indexOf(column);
    edit();
    m_pending[i] = wellFormed(text);
}

void Dataset::cancel()
{
    m_pending.clear();
    m_editing = false;
}

void Dataset::reset(QVector<Row> rows, const Query &query)
{
    m_rows = std::move(rows);
    m_pending.clear();
    m_editing = false;
    m_open = true;
    m_query = query;
}

void Dataset::close()
{
    m_rows.clear();
    m_pending.clear();
    m_editing = false;
    m_open = false;
    m_query = {};
}

QVector<QString> Dataset::editedValues() const
{
    QVector<QString> values(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        values[i] = value(m_columns.at(i));
    return values;
}

void Dataset::commitPending(qint64 rowId)
{
    const QVector<QString> values = editedValues();
    // An empty dataset gains one row carrying rowId; otherwise the first row keeps its own rowId
    // and the argument goes unused.
    if (m_rows.isEmpty())
        m_rows.append(Row{rowId, values});
    else
        m_rows.first().values = values;
    m_pending.clear();
    m_editing = false;
}

void Dataset::setPendingChanges(const std::map<int, QString> &pending)
{
    m_pending = pending;
    m_editing = !m_pending.empty();
}
