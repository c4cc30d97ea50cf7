/*
 * Runs the reader's read function on a detached thread at the lowest priority. It turns the
 * result, or any caught exception, into holidays or a message text, and posts that back to the
 * reader's thread as fileRead or readFailed. The reader and the thread share a Link through a
 * shared_ptr, so the thread may outlive the reader. The Link's mutex orders the clearing of owner
 * against the posting, so a reader already gone is never called.
 */
#include "schedule/CalendarFileReader.h"

#include "core/Errors.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <variant>

#include <sys/resource.h>
#include <unistd.h>

// What the reading thread shares with the reader, which may go first.
struct CalendarFileReader::Link
{
    std::mutex mutex;
    CalendarFileReader *owner = nullptr; // null once it is gone
    bool running = false;
    std::condition_variable ended;
};

CalendarFileReader::CalendarFileReader(QObject *parent)
    : CalendarFileReader(Read(readCalendarFile), parent)
{
}

CalendarFileReader::CalendarFileReader(Read read, QObject *parent)
    : QObject(parent), m_read(std::move(read)), m_link(std::make_shared<Link>())
{
    m_link->owner = this;
}

CalendarFileReader::~CalendarFileReader()
{
    std::unique_lock lock(m_link->mutex);
    m_link->owner = nullptr;
    if (m_stop)
        *m_stop = true;
    // Waits at most one second for the thread to end. A thread that runs on finds owner null and
    // posts nothing.
    m_link->ended.wait_for(lock, std::chrono::seconds(1), [this] { return !m_link->running; });
}

bool CalendarFileReader::start(const QString &path, const QDate &today)
{
    if (m_reading)
        return false;
    m_reading = true;
    m_stop = std::make_shared<std::atomic_bool>(false);
    {
        const std::lock_guard lock(m_link->mutex);
        m_link->running = true;
    }
    // The lambda holds its own copies of the Link, the stop flag and the read function, so none of
    // them needs the reader to still exist.
    std::thread([link = m_link, stop = m_stop, read = m_read, path, today] {
        // The least of the program's threads: on a busy PC the clock's
        // thread is never kept waiting for a calendar file.
        setpriority(PRIO_PROCESS, id_t(gettid()), 19);
        std::variant<CalendarFileHolidays, QString> result;
        try {
            result = read(path, today, stop.get());
        } catch (const VelorinError &e) {
            result = e.text();
        } catch (const std::bad_alloc &) {
            result = QStringLiteral("Takvim dosyası okunamadı: bellek yetmedi.");
        } catch (const std::exception &e) {
            result =
                QStringLiteral("Takvim dosyası okunamadı: %1").arg(QString::fromUtf8(e.what()));
        }
        // Held while posting, so the destructor cannot clear owner between this check and
        // invokeMethod.
        const std::lock_guard lock(link->mutex);
        if (CalendarFileReader *owner = link->owner) {
            QMetaObject::invokeMethod(
                owner,
                [owner, result] {
                    // m_reading is cleared only here, on the reader's own thread, so start keeps
                    // refusing until the result has arrived.
                    owner->m_reading = false;
                    if (const auto *text = std::get_if<QString>(&result))
                        emit owner->readFailed(*text);
                    else
                        emit owner->fileRead(std::get<CalendarFileHolidays>(result));
                },
                Qt::QueuedConnection);
        }
        link->running = false;
        link->ended.notify_all();
    }).detach();
    return true;
}
