/*
 * Merges file warnings, SoundCheck lines and the clock line into one list. The list is rebuilt
 * when either source signals or a file warning changes, and changed is emitted only when it
 * differs.
 */
#include "system/DayWarnings.h"

#include "system/ClockSync.h"
#include "system/SoundCheck.h"

DayWarnings::DayWarnings(const SoundCheck &soundCheck, const ClockSync &clockSync, QObject *parent)
    : QObject(parent), m_soundCheck(soundCheck), m_clockSync(clockSync)
{
    connect(&soundCheck, &SoundCheck::problemsChanged, this, &DayWarnings::gather);
    connect(&clockSync, &ClockSync::changed, this, &DayWarnings::gather);
    gather();
}

void DayWarnings::setFileWarning(const QString &file, const QString &line)
{
    if (line.isEmpty())
        m_fileWarnings.remove(file);
    else
        m_fileWarnings.insert(file, line);
    gather();
}

void DayWarnings::gather()
{
    // QMap returns values in key order, so file warnings appear sorted by file name.
    QStringList lines = m_fileWarnings.values();
    lines << m_soundCheck.lines();
    if (const QString clock = m_clockSync.line(); !clock.isEmpty())
        lines << clock;
    if (lines == m_lines)
        return;
    m_lines = lines;
    emit changed(lines);
}
