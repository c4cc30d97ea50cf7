/*
 * Prepares a test's temporary folder: the constructor makes muzikler/, installDatabase feeds the
 * shipped SQL, retargeted at that folder, to the sqlite3 tool, and storedDay reads a day back
 * through a separate Store.
 */
#include "TempFolder.h"

#include "store/Schema.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#ifndef VELORIN_SHIPPED_SQL
#error "VELORIN_SHIPPED_SQL must name the configured gunsaat.sql"
#endif

TempFolder::TempFolder()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("muzikler"));
}

bool TempFolder::installDatabase()
{
    QFile sqlFile(QStringLiteral(VELORIN_SHIPPED_SQL));
    if (!sqlFile.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(sqlFile.readAll());
    // The configured SQL names the build's sound folder; point it here.
    text.replace(QStringLiteral(VELORIN_BUILD_SOUND_DIR), file(QStringLiteral("muzikler")));
    return sql(text);
}

bool TempFolder::sql(const QString &statements)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file(QStringLiteral("gunsaat.mdb"))});
    if (!p.waitForStarted())
        return false;
    p.write(statements.toUtf8());
    // Ends sqlite3's input so it runs the statements and exits; otherwise waitForFinished would
    // sit until its time-out.
    p.closeWriteChannel();
    p.waitForFinished();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList TempFolder::storedDay(const QString &day) const
{
    // A store of its own reads what the database file holds, independent of any store the test
    // already opened.
    Store other(path());
    other.openStore();
    other.selectDayRow(other.editedDayRow(), day);
    QStringList texts;
    for (const QString &column : Schema::slotColumns())
        texts << other.editedDayRow().value(column);
    return texts;
}
