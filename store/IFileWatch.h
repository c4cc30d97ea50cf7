#pragma once

#include <QObject>
#include <QString>

// Hears a file change: written, replaced (copied or renamed over), emptied
// or deleted. A hint only, and perhaps a late one: the listener looks at the
// file for itself.
class IFileWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The file, and the folder it lies in, whose changes are heard; a file
    // not there yet is heard when it comes.
    virtual void watch(const QString &file) = 0;

signals:
    void changed();
};
