#pragma once

#include "schedule/CalendarFile.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// Reads a calendar file on a thread of its own, so that a big or hostile
// file never holds up the window's thread, where the clock rings the bells.
// The result comes back by fileRead() or readFailed() on this object's thread.
//
// One file at a time. A reader that goes away while a file is read tells it
// to stop and gives it a moment; one that does not stop is left to end on
// its own, and its result goes nowhere.
class CalendarFileReader : public QObject
{
    Q_OBJECT
public:
    using Read = std::function<CalendarFileHolidays(const QString &path, const QDate &today,
                                                    const std::atomic_bool *stop)>;

    explicit CalendarFileReader(QObject *parent = nullptr);
    // read: what is done on the thread; readCalendarFile unless a test says otherwise.
    explicit CalendarFileReader(Read read, QObject *parent = nullptr);
    ~CalendarFileReader() override;

    // Starts reading the file at path for the school year nearest today's.
    // False, and nothing started, while a file is still being read.
    bool start(const QString &path, const QDate &today);
    bool isReading() const { return m_reading; }

signals:
    void fileRead(const CalendarFileHolidays &holidays);
    // The text for the user: why the file gave nothing.
    void readFailed(const QString &text);

private:
    struct Link;

    Read m_read;
    std::shared_ptr<Link> m_link;
    std::shared_ptr<std::atomic_bool> m_stop;
    bool m_reading = false;
};
