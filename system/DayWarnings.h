#pragma once

#include <QObject>
#include <QStringList>

class ClockSync;
class SoundCheck;

// The warnings of the day, as lines the main window shows until each is
// mended and the tray's tooltip repeats: the sounds that cannot be played,
// then the clock that is not synchronised.
class DayWarnings : public QObject
{
    Q_OBJECT
public:
    DayWarnings(const SoundCheck &soundCheck, const ClockSync &clockSync,
                QObject *parent = nullptr);

    const QStringList &lines() const { return m_lines; }

signals:
    void changed(const QStringList &lines);

private:
    void gather();

    const SoundCheck &m_soundCheck;
    const ClockSync &m_clockSync;
    QStringList m_lines;
};
