#pragma once

#include <QString>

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
class BellLog
{
public:
    static constexpr qint64 MaxBytes = 1024 * 1024;

    BellLog(const IClock &clock, const QString &folder);

    QString path() const { return m_path; }
    void record(const QString &what, const QString &slot, const QString &file,
                const QString &outcome = QStringLiteral("ok"));

private:
    const IClock &m_clock;
    QString m_path;
};
