#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh program folder for a test: gunsaat.mdb built from the shipped SQL,
// and an empty muzikler/ folder.
class TempFolder
{
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const { return m_dir.filePath(relative); }
    // Builds gunsaat.mdb from the shipped SQL (bell files pointing into this
    // folder's muzikler/). Returns false on failure.
    bool installDatabase();
    // Runs SQL statements on the folder's database directly.
    bool sql(const QString &statements);
    // The 36 slots of a day as they stand in the database, read by a store of
    // its own.
    QStringList storedDay(const QString &day) const;

private:
    QTemporaryDir m_dir;
};
