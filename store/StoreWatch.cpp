/*
 * Turns the store's file events into a warning line, bell-log entries and a reread signal. The
 * constructor registers a listener on the store, so heard runs inside store calls. A file-watch
 * notice makes the store check its file, and that check may call back here. A reread notice lasts
 * until dayBegan sees a later date. A trouble notice lasts until the next reread. Line changes and
 * reread reach receivers only through the event loop.
 */
#include "store/StoreWatch.h"

#include "core/BellLog.h"
#include "core/IClock.h"
#include "core/IFileWatch.h"

#include <QFileInfo>

StoreWatch::StoreWatch(Store &store, const IClock &clock, IFileWatch *watch, QObject *parent)
    : QObject(parent), m_store(store), m_clock(clock)
{
    // The store calls this listener from its own calls; the destructor clears it so the store
    // cannot call into a destroyed watch.
    m_store.setFileListener(
        [this](StoreFileEvent event, const QString &text) { heard(event, text); });
    if (watch) {
        // Without a watch nothing connects here, and a change is found only at the store's next
        // read or write.
        connect(watch, &IFileWatch::changed, this, [this] { m_store.checkFile(); });
        watch->watch({m_store.path()});
    }
}

StoreWatch::~StoreWatch()
{
    m_store.setFileListener({});
}

void StoreWatch::heard(StoreFileEvent event, const QString &text)
{
    // Inside a store call: what follows from it waits for the event loop.
    const QDateTime now = m_clock.now();
    if (event == StoreFileEvent::Reread) {
        // Clearing the last trouble text lets the same fault be reported again if the file breaks
        // after a good reread.
        m_trouble.clear();
        m_rereadOn = now.date();
        if (m_log)
            m_log->record(QStringLiteral("database changed"), QString(), m_store.path(),
                          QStringLiteral("reread"));
        setLine(QStringLiteral("Veritabanı dosyası değişti ve yeniden okundu (%1).")
                    .arg(now.toString(QStringLiteral("HH:mm"))));
        // Queued so that receivers reading the store again do not run inside the store call that
        // reported the event.
        QMetaObject::invokeMethod(this, &StoreWatch::reread, Qt::QueuedConnection);
        return;
    }
    // The same fault found by repeated checks is logged and shown only once.
    if (text == m_trouble)
        return;
    m_trouble = text;
    // An invalid date keeps dayBegan from clearing a trouble line at the next day.
    m_rereadOn = QDate();
    if (m_log)
        m_log->record(QStringLiteral("database changed"), QString(), m_store.path(), text);
    setLine(
        QFileInfo::exists(m_store.path())
            ? QStringLiteral("Veritabanı dosyası bozuk; bugünün zilleri bellekten çalıyor.")
            : QStringLiteral("Veritabanı dosyası silinmiş; bugünün zilleri bellekten çalıyor."));
}

void StoreWatch::dayBegan(const QDate &today)
{
    // Example: reread on Monday, then dayBegan(Tuesday) clears the line; dayBegan(Monday) leaves
    // it.
    if (m_rereadOn.isValid() && m_rereadOn < today) {
        m_rereadOn = QDate();
        setLine(QString());
    }
}

void StoreWatch::setLine(const QString &line)
{
    if (line == m_line)
        return;
    m_line = line;
    // The line is captured by value, so each queued signal carries the text set by its own call.
    QMetaObject::invokeMethod(
        this, [this, line] { emit lineChanged(line); }, Qt::QueuedConnection);
}
