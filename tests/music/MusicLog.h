#pragma once

#include "TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

// The break-music lines of velorin.log in the program's folder, each as
// "<what>\t<slot>\t<file name>\t<outcome>" (the file without its folder).
inline QStringList breakMusicLog(const TempFolder &folder)
{
    QFile file(folder.file("velorin.log"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList out;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList p = line.split('\t');
        if (p.size() == 5 && p[1].startsWith(QLatin1String("break music")))
            out << QStringList{p[1], p[2], QFileInfo(p[3]).fileName(), p[4]}.join('\t');
    }
    return out;
}

// The same, without the line saying when a break's music was first heard.
inline QStringList breakMusicLogBeyondStart(const TempFolder &folder)
{
    QStringList out = breakMusicLog(folder);
    out.removeIf([](const QString &line) { return line.startsWith("break music start\t"); });
    return out;
}
