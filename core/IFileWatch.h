#pragma once

#include <QObject>
#include <QStringList>

// Tells when files change on disk: one appears, goes, is written over or has
// its permissions changed. The watching is done away from the caller's
// thread, so nothing here waits for the disk; changed() comes on the
// caller's thread, a moment after the change.
class IFileWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The files to watch from now on, in place of the last ones. A file that
    // is missing is watched for its return.
    virtual void watch(const QStringList &paths) = 0;

signals:
    // One or more of the watched files changed.
    void changed();
};
