#pragma once

#include <QDateTime>
#include <QObject>

// One alarm on the wall clock: it fires when the clock shows the moment it
// is set to, however long that is and whatever the monotonic clock did
// meanwhile (a suspend). It is also told when the wall clock is set, the time
// zone changes or the machine resumes, because a moment planned from the old
// time may then be wrong: whoever set it plans again.
class IWallAlarm : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Aims the alarm at an absolute moment, replacing the last aim. A moment
    // already past fires at once.
    virtual void setAt(const QDateTime &when) = 0;
    virtual void cancel() = 0;
    virtual bool isSet() const = 0;
    // The moment it is set to; invalid when it is not set.
    virtual QDateTime aim() const = 0;

signals:
    // The moment came; the alarm is no longer set.
    void due();
    // The wall clock was set, the time zone changed, or the machine woke
    // from sleep. The aim, if any, still stands, but the caller should plan
    // again from the new time.
    void clockChanged();
};
