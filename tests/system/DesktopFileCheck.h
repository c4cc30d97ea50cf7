#pragma once

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

// What desktop-file-validate says about a launcher: empty when it passes
// without an error or a warning. Hints are suggestions, not faults: the
// launchers name two main categories (sound and education) on purpose, and
// the validator hints that such a program may show in two menus.
inline QString desktopFileProblems(const QString &path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("desktop-file-validate"), {path});
    if (!p.waitForStarted())
        return QStringLiteral("desktop-file-validate cannot be run (package desktop-file-utils)");
    p.waitForFinished();
    QStringList remarks;
    for (const QString &line : QString::fromUtf8(p.readAll()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !line.contains(QStringLiteral(": hint: ")))
            remarks << line;
    }
    const QString out = remarks.join(QLatin1Char('\n')).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return out.isEmpty() ? QStringLiteral("desktop-file-validate failed") : out;
    return out;
}

// The keys of a launcher's [Desktop Entry] group, values as written in the file.
inline QMap<QString, QString> desktopFileKeys(const QString &path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    bool inGroup = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}
