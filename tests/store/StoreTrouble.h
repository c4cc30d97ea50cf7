#pragma once

// What other programs and the file system do to gunsaat.mdb: a lock held by
// another connection, and a file or folder that may not be written.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A lock on the file, held by a connection of its own on a thread of its own,
// as another program would hold it. In rollback-journal mode:
//   Reserved  (BEGIN IMMEDIATE: a writer busy with its change) lets others
//             read, and refuses their writes;
//   Exclusive (BEGIN EXCLUSIVE: a writer committing) refuses reads and writes;
//   Shared    (a reader in a transaction) lets others read and start a write,
//             and refuses their commit.
// The holder gives the lock up when told, or by itself after giveUpAfterMs:
// a call that waited for the lock would then go through, so a test that finds
// the lock still held after a call knows the call did not wait.
class HeldLock
{
public:
    enum Kind
    {
        Reserved,
        Exclusive,
        Shared
    };

    HeldLock(const QString &file, Kind kind, int giveUpAfterMs = 2000)
    {
        m_thread =
            std::thread([this, file, kind, giveUpAfterMs] { hold(file, kind, giveUpAfterMs); });
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait(guard, [this] { return m_taken || !m_error.isEmpty(); });
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

    // Empty when the lock was taken, else why not.
    QString error() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_error;
    }
    bool isHeld() const { return m_held; }
    void release()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_releaseAsked = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void hold(const QString &file, Kind kind, int giveUpAfterMs)
    {
        static std::atomic<int> counter{0};
        const QString name = QStringLiteral("held-lock-%1").arg(counter++);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            QString error;
            if (!db.open()) {
                error = db.lastError().text();
            } else {
                QSqlQuery q(db);
                const char *begin = kind == Reserved    ? "BEGIN IMMEDIATE"
                                    : kind == Exclusive ? "BEGIN EXCLUSIVE"
                                                        : "BEGIN";
                if (!q.exec(QString::fromLatin1(begin)))
                    error = q.lastError().text();
                // A deferred transaction takes its shared lock at its first read.
                else if (kind == Shared &&
                         (!q.exec(QStringLiteral("SELECT * FROM calmasuresi")) || !q.next()))
                    error = q.lastError().text() + QStringLiteral(" (no shared lock)");
            }
            {
                std::unique_lock<std::mutex> guard(m_mutex);
                if (error.isEmpty()) {
                    m_taken = true;
                    m_held = true;
                } else {
                    m_error = error;
                }
                m_changed.notify_all();
                if (error.isEmpty())
                    m_changed.wait_for(guard, std::chrono::milliseconds(giveUpAfterMs),
                                       [this] { return m_releaseAsked; });
            }
            if (db.isOpen()) {
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                db.close();
            }
            m_held = false;
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_taken = false;
    bool m_releaseAsked = false;
    std::atomic<bool> m_held{false};
    QString m_error;
};

// Makes a file or folder unwritable for as long as it lives. A chmod is
// enough for an ordinary user; root writes through it, so for root the
// immutable flag is set instead (chattr +i), which even root must respect.
class ReadOnlyPath
{
public:
    explicit ReadOnlyPath(const QString &path) : m_path(path)
    {
        m_permissions = QFile::permissions(path);
        QFile::setPermissions(path, m_permissions & ~(QFile::WriteOwner | QFile::WriteUser |
                                                      QFile::WriteGroup | QFile::WriteOther));
        if (isWritable(path))
            m_immutable =
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        m_readOnly = !isWritable(path);
    }
    ~ReadOnlyPath() { restore(); }
    ReadOnlyPath(const ReadOnlyPath &) = delete;
    ReadOnlyPath &operator=(const ReadOnlyPath &) = delete;

    // False where neither way works (no chattr, a file system without the flag).
    bool isReadOnly() const { return m_readOnly; }
    void restore()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        m_immutable = false;
        QFile::setPermissions(m_path, m_permissions);
    }

private:
    // Tried for real: a file opened for writing, or a file created in a folder.
    static bool isWritable(const QString &path)
    {
        if (QFileInfo(path).isDir()) {
            QFile probe(path + QStringLiteral("/.write-probe"));
            const bool ok = probe.open(QIODevice::WriteOnly);
            if (ok)
                probe.remove();
            return ok;
        }
        QFile probe(path);
        return probe.open(QIODevice::ReadWrite);
    }

    QString m_path;
    QFile::Permissions m_permissions;
    bool m_immutable = false;
    bool m_readOnly = false;
};
