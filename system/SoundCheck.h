#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>

class BellLog;
class BreakMusic;
class BreakSchedule;
class IClock;
class IFileWatch;
class ISoundProbe;
class Store;
class ITimer;
class ITimerFactory;
struct Settings;
struct TimetableDay;

// A sound that today's bells or breaks will play.
struct DaySound
{
    enum class Use
    {
        Bell,
        Announcement,
        BreakMusic
    };
    Use use = Use::Bell;
    QString path; // to open; empty when no file is chosen
    // The bells it belongs to, as the user knows them ("Çıkış Zili");
    // empty for break music.
    QString role;

    bool operator==(const DaySound &) const = default;
};

// The sounds a day will use: the file of each bell heard that day, the
// announcement that follows a student or teacher bell, and every entry of
// the playlist when break music follows one of the day's exit bells. Each
// file once per use, in the order the day first needs it.
QList<DaySound> soundsOfDay(const TimetableDay &day, const Settings &settings,
                            const QStringList &playlist, const QString &folder);
// The same for today: today's row of the dispatch, the bell files of the
// settings, and the break switches and playlist as the break music will use
// them (the switches in memory, which the break decision reads).
QList<DaySound> soundsOfToday(Store &store, const BreakSchedule &breakSchedule,
                              const BreakMusic &breakMusic, const QString &folder);

// Something that will keep a bell or a break from being heard.
struct SoundProblem
{
    enum class Kind
    {
        Missing,
        Unreadable,
        NoOutput
    };
    Kind kind = Kind::Missing;
    QString path; // empty for the output
    // What the main window shows: "Zil dosyası bulunamadı: zil-cikis.mp3 (Çıkış Zili)".
    QString line;
    // Why, for the log.
    QString reason;

    bool operator==(const SoundProblem &) const = default;
};

// Checks, hours before the bells, that every sound the day will use can be
// played: the file is there and a decoder reads it, and a sound output is
// present. The probe works on a thread of its own and the result comes back
// by checked() on this object's thread; nothing here waits for it.
//
// One check runs at a time. A check asked for while one runs supersedes it:
// the running one is cut short, its result dropped, and the new one starts
// once it has ended, with the sounds as they are then. So only the newest
// result arrives. Each result replaces the last one whole: a problem that
// was mended is gone from it.
//
// Checks run at start(), at each recheck() (called after each save
// of the bell sounds, the timetable or the playlist), early each morning at
// MorningCheckHour and on the change of day, by the clock given.
//
// Between checks the problems follow what is seen of the sounds. A file of
// the day that changes on disk (deleted, put back, written over) is checked
// again a moment later, by the file watch. What the players find while they
// play counts too: a lost output is a problem at once, and its output is
// looked at again every OutputRetryMs until it is back; a sound heard means
// the output is there; a file that failed, or one with a problem that played,
// checks the day again.
class SoundCheck : public QObject
{
    Q_OBJECT
public:
    // The sounds of today, read on this object's thread when a check starts.
    using SoundsOfToday = std::function<QList<DaySound>()>;

    // The hour of the morning check, by the clock given.
    static constexpr int MorningCheckHour = 6;
    // How often the clock is looked at for the morning and a new day: often
    // enough for a check well before the first bell, seldom enough that a
    // program hidden all day is not woken for it.
    static constexpr int ClockWatchMs = 15 * 60 * 1000;
    // How long the files are left to settle after a change before they are
    // checked: a file being copied in place says it has changed many times.
    static constexpr int SettleMs = 2000;
    // How often a lost output is looked at again until it is back.
    static constexpr int OutputRetryMs = 60 * 1000;

    SoundCheck(std::shared_ptr<ISoundProbe> probe, SoundsOfToday sounds, const IClock &clock,
               ITimerFactory &timers, QObject *parent = nullptr);
    // Gives a running check a moment to end; one that does not is left to end
    // on its own, and its result goes nowhere.
    ~SoundCheck() override;

    // Where each problem is written once, when it is first found; none by default.
    void setLog(BellLog *log) { m_log = log; }

    // Watches the files of the day's sounds, as each check finds them; none
    // by default.
    void setFileWatch(IFileWatch *watch);

    // Checks now, and from then on each morning and each new day.
    void start();
    // Checks now; a check already running gives way to this one.
    void recheck();

    // What a player found while it played. The output is gone (reason: the
    // player's text, for the log).
    void outputLost(const QString &reason);
    // A sound was heard from this file: the output is there.
    void soundHeard(const QString &path);
    // This file could not be played.
    void soundFailed(const QString &path);

    bool isChecking() const { return m_run != nullptr; }
    // The problems the latest check found.
    const QList<SoundProblem> &problems() const { return m_problems; }
    QStringList lines() const;

    // The main window's line of a problem with a sound.
    static QString problemLine(const DaySound &sound, SoundProblem::Kind kind);

signals:
    // A check ended and was not superseded: its problems, maybe none.
    void checked(const QList<SoundProblem> &problems);
    // The problems are not what they were: by a check, or by what a player
    // found.
    void problemsChanged(const QList<SoundProblem> &problems);

private:
    struct Run;
    struct Link;

    void startRun(bool outputOnly);
    void runEnded(const std::shared_ptr<Run> &run, const QList<SoundProblem> &problems);
    void publish(const QList<SoundProblem> &problems);
    // Takes the problems as they are now: logs the new ones, says so, and
    // looks at a lost output again until it is back.
    void takeProblems(const QList<SoundProblem> &problems);
    bool outputMissing() const;
    // Looks at the output alone; a check that runs looks at it anyway.
    void recheckOutput();
    void watchClock();

    std::shared_ptr<ISoundProbe> m_probe;
    SoundsOfToday m_sounds;
    const IClock &m_clock;
    std::unique_ptr<ITimer> m_clockWatch;
    std::unique_ptr<ITimer> m_settle;
    std::unique_ptr<ITimer> m_outputRetry;
    IFileWatch *m_fileWatch = nullptr;
    std::shared_ptr<Link> m_link;
    std::shared_ptr<Run> m_run;
    bool m_askedWhileRunning = false;
    QList<SoundProblem> m_problems;
    QDate m_watchedDate;
    bool m_morningChecked = false;
    BellLog *m_log = nullptr;
};
