#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>

class ClockSync;
class SoundCheck;

// The warnings of the day, as lines the main window shows until each is
// mended and the tray's tooltip repeats: the program's own files in trouble,
// the sounds that cannot be played, then the clock that is not synchronised.
class DayWarnings : public QObject
{
    Q_OBJECT
public:
    DayWarnings(const SoundCheck &soundCheck, const ClockSync &clockSync,
                QObject *parent = nullptr);

    const QStringList &lines() const { return m_lines; }

    // A warning about one of the program's own files (the database, the bell
    // log), kept under the file's name; an empty line takes it away.
    void setFileWarning(const QString &file, const QString &line);

signals:
    void changed(const QStringList &lines);

private:
    void gather();

    const SoundCheck &m_soundCheck;
    const ClockSync &m_clockSync;
    QStringList m_lines;
    QMap<QString, QString> m_fileWarnings;
};
