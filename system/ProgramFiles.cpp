/*
 * Turns a stored sound path into one to open, joining a relative path to the program folder.
 */
#include "system/ProgramFiles.h"

#include <QDir>

QString resolveProgramFile(const QString &programFolder, const QString &stored)
{
    if (stored.isEmpty() || QDir::isAbsolutePath(stored))
        return stored;
    return QDir::cleanPath(QDir(programFolder).filePath(stored));
}
