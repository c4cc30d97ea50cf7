#pragma once

#include <QString>

#include <functional>

class IClock;

// The record of what rang: velorin.log beside the database, one line per
// start, end and failure of a bell, announcement, ceremony or break music,
//
//   2024-09-10T10:40:00.012<TAB>bell start<TAB>3dcikis<TAB>/okul/zil-cikis.mp3<TAB>ok
//
// (local date-time with milliseconds, what happened, which slot or "hand",
// which file, the outcome: "ok" or the error's text). The file is kept small:
// at 1 MB it becomes velorin.log.1, replacing the older one. Each line also
// goes to Qt's logging (category velorin.bells), so it reaches standard error.
// A line that cannot be written is dropped: the log never stops a bell.
//
// The folder is shared by the school's accounts: the log is created writable
// by the group, whatever the umask, and is never written through a link or
// into anything but a plain file, so that no account can aim another's log
// lines at a file of its choosing. A log that cannot be written is said once
// on standard error and to the trouble listener, and again when it is fine.
class BellLog
{
public:
    static constexpr qint64 MaxBytes = 1024 * 1024;

    BellLog(const IClock &clock, const QString &folder);

    QString path() const { return m_path; }
    void record(const QString &what, const QString &slot, const QString &file,
                const QString &outcome = QStringLiteral("ok"));

    // Why the log cannot be written, as a line for the user; empty when it can.
    QString trouble() const { return m_trouble; }
    // Told each time trouble() changes.
    void setTroubleListener(std::function<void(const QString &)> listener)
    {
        m_troubleListener = std::move(listener);
    }

private:
    // The log opened for appending, rotated when full; -1 when refused.
    int openForAppend();
    // The log opened if it is a plain file, with its size; -1 when refused.
    int openChecked(const QByteArray &name, qint64 &size);
    void setTrouble(const QString &trouble);
    QString notPlain() const;

    const IClock &m_clock;
    QString m_path;
    QString m_trouble;
    std::function<void(const QString &)> m_troubleListener;
};
