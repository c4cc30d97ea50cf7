#pragma once

#include "store/Store.h"

#include <QDate>
#include <QObject>
#include <QString>

class BellLog;
class IClock;
class IFileWatch;

// Tells the program what became of gunsaat.mdb under it. The store finds it
// (Store::checkFile) at every read and write, and at every notice of the file
// watch; this says so on the warning line and in the bell log:
//   the file replaced or changed by another program and read again, until
//   the next school day ("Veritabanı dosyası değişti ve yeniden okundu
//   (10:42)."), and reread() asks the program to take the new settings;
//   the file deleted, emptied or damaged, until a good file is back.
class StoreWatch : public QObject
{
    Q_OBJECT
public:
    // watch: what hears the file change; without one, a change is found at
    // the store's next read or write.
    StoreWatch(Store &store, const IClock &clock, IFileWatch *watch = nullptr,
               QObject *parent = nullptr);
    ~StoreWatch() override;

    void setLog(BellLog *log) { m_log = log; }

    // The warning line; empty when there is nothing to say.
    QString line() const { return m_line; }
    // A new day: the notice of a file read again on an earlier day goes.
    void dayBegan(const QDate &today);

signals:
    void lineChanged(const QString &line);
    // The file was read again: the program takes its settings from the store
    // anew. Emitted from the event loop, never inside a store call.
    void reread();

private:
    void heard(StoreFileEvent event, const QString &text);
    void setLine(const QString &line);

    Store &m_store;
    const IClock &m_clock;
    BellLog *m_log = nullptr;
    QString m_line;
    // The day of a notice that the file was read again; invalid otherwise.
    QDate m_rereadOn;
    QString m_trouble;
};
