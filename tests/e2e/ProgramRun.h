#pragma once

#include "TempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

// The real velorin in a program folder of its own, its wall clock set by
// libfaketime to a fixed day, on the test's display.
namespace ProgramRun {

inline const char *FakeTimeLib = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// The day the program's clock shows, whatever day and hour the test runs: a
// Wednesday in term, its bells in the morning, far from midnight and from
// any change of summer time.
inline QDate fakeDay()
{
    return QDate(2026, 3, 11);
}

// The minute of the program's clock at which a test's first bell rings.
inline QDateTime fakeMinute()
{
    return QDateTime(fakeDay(), QTime(10, 5));
}

// The kernel's wall clock, which the program's faked clock is reckoned
// from: also right when this test itself runs under libfaketime (as it does
// to show that it depends on no time of day), which it bypasses.
inline QDateTime realNow()
{
    timespec now{};
    syscall(SYS_clock_gettime, CLOCK_REALTIME, &now);
    return QDateTime::fromMSecsSinceEpoch(qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

// Copies the executable, builds the database and copies the shipped
// announcements into the folder.
inline bool install(TempFolder &folder)
{
    if (!folder.installDatabase() || !QFile::copy(VELORIN_BIN, folder.file("velorin")))
        return false;
    const QDir shipped(QStringLiteral(VELORIN_RUNTIME_DIR "/muzikler"));
    for (const QString &name : {"anons1.mp3", "anons2.mp3"}) {
        if (!QFile::copy(shipped.filePath(name), folder.file("muzikler/" + name)))
            return false;
    }
    return true;
}

// A tone of the given length, as the sox command line makes it.
inline bool makeTone(const QString &path, int seconds, int hertz)
{
    return QProcess::execute("sox", {"-n", "-r", "48000", "-c", "2", path, "synth",
                                     QString::number(seconds), "sine", QString::number(hertz),
                                     "gain", "-6"}) == 0;
}

inline QString dayName(const QDate &date)
{
    return QStringList{"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"}
        [date.dayOfWeek() - 1];
}

// SQL that empties every bell slot of every day, then sets the given slots
// of the day of `day` to their minutes.
inline QString timetable(const QDate &day, const QList<std::pair<QString, QDateTime>> &bellSlots)
{
    QString sql = "UPDATE gunler SET toplanma='xx:xx', \"1dogretm\"='xx:xx', \"1dcikis\"='xx:xx';";
    for (int lesson = 2; lesson <= 12; ++lesson)
        sql += QString("UPDATE gunler SET \"%1dogrenci\"='xx:xx', \"%1dogretmen\"='xx:xx', "
                       "\"%1dcikis\"='xx:xx';")
                   .arg(lesson);
    for (const auto &[slot, minute] : bellSlots)
        sql += QString("UPDATE gunler SET \"%1\"='%2' WHERE gunler='%3';")
                   .arg(slot, minute.toString("HH:mm"), dayName(day));
    return sql;
}

// The whole seconds the program's clock runs ahead of the kernel's (behind
// it when negative) so that `boundary` (a minute of the program's clock)
// comes `leadMs` after `realNow`, or a bit more.
inline qint64 offsetFor(const QDateTime &realNow, const QDateTime &boundary, qint64 leadMs)
{
    const qint64 ms = realNow.msecsTo(boundary) - leadMs;
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// The program's environment: its clock `offsetSec` ahead, a real window.
inline QProcessEnvironment environment(qint64 offsetSec)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A libfaketime of this test's own is not the program's.
    for (const QString &name : env.keys()) {
        if (name.startsWith("FAKETIME"))
            env.remove(name);
    }
    env.insert("LD_PRELOAD", FakeTimeLib);
    env.insert("FAKETIME", QString("%1%2").arg(offsetSec >= 0 ? "+" : "").arg(offsetSec));
    env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    env.insert("FAKETIME_NO_CACHE", "1");
    env.remove("QT_QPA_PLATFORM");
    return env;
}

} // namespace ProgramRun
