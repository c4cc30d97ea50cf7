#pragma once

#include <QString>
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

private:
    QTemporaryDir m_dir;
};
