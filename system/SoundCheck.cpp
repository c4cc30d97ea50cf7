#include "system/SoundCheck.h"

#include "audio/ISoundProbe.h"
#include "core/Bell.h"
#include "core/BellLog.h"
#include "core/Errors.h"
#include "core/IClock.h"
#include "core/IFileWatch.h"
#include "engine/NextBell.h"
#include "music/BreakMusic.h"
#include "music/BreakSchedule.h"
#include "schedule/TimetableDay.h"
#include "store/Settings.h"
#include "store/Store.h"
#include "system/ProgramFiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Whether break music follows one of the day's exit bells.
bool breakMusicToday(const TimetableDay &day, const Settings &settings)
{
    if (!settings.musicInBreaks)
        return false;
    const QList<BellOfDay> bells = bellsOfDay(day);
    for (int k = 1; k <= Settings::BreakCount; ++k) {
        if (!settings.musicAfter(k))
            continue;
        const QString exit = day.time(k, Schema::BellKind::LessonExit);
        for (const BellOfDay &bell : bells) {
            if (bell.bell == Bell::Exit && bell.minute.toString(QStringLiteral("HH:mm")) == exit)
                return true;
        }
    }
    return false;
}

// Adds a sound, or the role to the same file of the same use.
void addSound(QList<DaySound> &sounds, DaySound::Use use, const QString &path, const QString &role)
{
    for (DaySound &sound : sounds) {
        if (sound.use == use && sound.path == path) {
            if (!role.isEmpty() && !sound.role.split(QStringLiteral(", ")).contains(role))
                sound.role += QStringLiteral(", ") + role;
            return;
        }
    }
    sounds.append({use, path, role});
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

QList<DaySound> soundsOfDay(const TimetableDay &day, const Settings &settings,
                            const QStringList &playlist, const QString &folder)
{
    QList<DaySound> sounds;
    for (const BellOfDay &bell : bellsOfDay(day)) {
        addSound(sounds, DaySound::Use::Bell,
                 resolveProgramFile(folder, settings.bell(bell.bell).file), bellCaption(bell.bell));
    }
    // Announcements after the bells, in the order of their bells.
    for (const BellOfDay &bell : bellsOfDay(day)) {
        const QString announcement = announcementOf(bell.bell);
        if (!announcement.isEmpty())
            addSound(sounds, DaySound::Use::Announcement, QDir(folder).filePath(announcement),
                     bellCaption(bell.bell));
    }
    if (breakMusicToday(day, settings)) {
        for (const QString &entry : playlist) {
            // An empty line of the playlist file is no sound; the music passes it.
            if (!entry.trimmed().isEmpty())
                addSound(sounds, DaySound::Use::BreakMusic, resolveProgramFile(folder, entry), {});
        }
    }
    return sounds;
}

QList<DaySound> soundsOfToday(Store &store, const BreakSchedule &breakSchedule,
                              const BreakMusic &breakMusic, const QString &folder)
{
    Settings settings = store.settings();
    settings.musicInBreaks = breakSchedule.musicInBreaks();
    for (int k = 1; k <= Settings::BreakCount; ++k)
        settings.musicAfter(k) = breakSchedule.musicAfter(k);
    return soundsOfDay(todayOf(store), settings, breakMusic.playlist(), folder);
}

// What a check's thread shares with the check that started it.
struct SoundCheck::Run
{
    // A newer check was asked for: this one ends at its next file.
    std::atomic<bool> superseded{false};
    // Only the output is looked at; the files keep the problems they had.
    bool outputOnly = false;
};

// What the checks' threads share with this object, which may go first.
struct SoundCheck::Link
{
    std::mutex mutex;
    SoundCheck *owner = nullptr; // null once it is gone
    bool running = false;
    std::condition_variable ended;
};

namespace {

SoundProblem noOutput(const QString &reason)
{
    return {SoundProblem::Kind::NoOutput, QString(), QStringLiteral("Ses çıkışı bulunamadı"),
            reason};
}

// The same trouble with the same thing, whatever the words.
bool sameProblem(const SoundProblem &a, const SoundProblem &b)
{
    return a.kind == b.kind && a.path == b.path;
}

QList<SoundProblem> examine(ISoundProbe &probe, const QList<DaySound> &sounds,
                            const std::atomic<bool> &superseded)
{
    using Kind = SoundProblem::Kind;
    QList<SoundProblem> problems;
    for (const DaySound &sound : sounds) {
        if (superseded)
            return problems;
        const ISoundProbe::FileVerdict verdict = probe.checkFile(sound.path);
        if (verdict.kind == ISoundProbe::FileVerdict::Kind::Readable)
            continue;
        const Kind kind = verdict.kind == ISoundProbe::FileVerdict::Kind::Missing
                              ? Kind::Missing
                              : Kind::Unreadable;
        problems.append({kind, sound.path, SoundCheck::problemLine(sound, kind), verdict.reason});
    }
    if (!superseded && !probe.outputPresent())
        problems.append(noOutput(QStringLiteral("Ses sunucusu ya da ses aygıtı yanıt vermiyor.")));
    return problems;
}

} // namespace

SoundCheck::SoundCheck(std::shared_ptr<ISoundProbe> probe, SoundsOfToday sounds,
                       const IClock &clock, ITimerFactory &timers, QObject *parent)
    : QObject(parent), m_probe(std::move(probe)), m_sounds(std::move(sounds)), m_clock(clock),
      m_clockWatch(timers.createTimer(TimerKind::Interval, ClockWatchMs)),
      m_settle(timers.createTimer(TimerKind::SingleShot, SettleMs)),
      m_outputRetry(timers.createTimer(TimerKind::Interval, OutputRetryMs)),
      m_link(std::make_shared<Link>())
{
    m_link->owner = this;
    connect(m_clockWatch.get(), &ITimer::timeout, this, &SoundCheck::watchClock);
    connect(m_settle.get(), &ITimer::timeout, this, &SoundCheck::recheck);
    connect(m_outputRetry.get(), &ITimer::timeout, this, &SoundCheck::recheckOutput);
}

SoundCheck::~SoundCheck()
{
    std::unique_lock lock(m_link->mutex);
    m_link->owner = nullptr;
    if (m_run)
        m_run->superseded = true;
    m_link->ended.wait_for(lock, std::chrono::seconds(1), [this] { return !m_link->running; });
}

void SoundCheck::start()
{
    const QDateTime now = m_clock.now();
    m_watchedDate = now.date();
    // Started after the morning's hour, this check is the morning's.
    m_morningChecked = now.time() >= QTime(MorningCheckHour, 0);
    m_clockWatch->start();
    recheck();
}

void SoundCheck::setFileWatch(IFileWatch *watch)
{
    m_fileWatch = watch;
    // Restarted by each change: checked once the files are still.
    connect(watch, &IFileWatch::changed, m_settle.get(), &ITimer::start);
}

void SoundCheck::recheck()
{
    m_settle->stop();
    if (m_run) {
        m_askedWhileRunning = true;
        m_run->superseded = true;
        return;
    }
    startRun(false);
}

void SoundCheck::recheckOutput()
{
    if (!m_run)
        startRun(true);
}

void SoundCheck::outputLost(const QString &reason)
{
    // A check under way may have found the output there before it went.
    if (m_run)
        recheck();
    if (outputMissing())
        return;
    QList<SoundProblem> problems = m_problems;
    problems.append(noOutput(reason));
    takeProblems(problems);
}

void SoundCheck::soundHeard(const QString &path)
{
    // A file with a problem that played was mended, or the check was wrong:
    // either way, it is looked at again.
    bool again =
        std::any_of(m_problems.cbegin(), m_problems.cend(), [&path](const SoundProblem &problem) {
            return problem.kind != SoundProblem::Kind::NoOutput && problem.path == path;
        });
    if (outputMissing()) {
        QList<SoundProblem> problems = m_problems;
        problems.removeIf([](const SoundProblem &problem) {
            return problem.kind == SoundProblem::Kind::NoOutput;
        });
        takeProblems(problems);
        // A check under way may have looked while it was gone.
        again = again || m_run;
    }
    if (again)
        recheck();
}

void SoundCheck::soundFailed(const QString &path)
{
    Q_UNUSED(path);
    // What failed and why is the check's to find; a list of broken break
    // music failing one after another asks for one check.
    m_settle->start();
}

void SoundCheck::startRun(bool outputOnly)
{
    m_askedWhileRunning = false;
    QList<DaySound> sounds;
    if (!outputOnly) {
        try {
            sounds = m_sounds ? m_sounds() : QList<DaySound>();
        } catch (const VelorinError &) {
            // The settings cannot be read (no database yet): the output is
            // still looked at, the files once today's row is read.
            outputOnly = true;
        }
    }
    auto run = std::make_shared<Run>();
    run->outputOnly = outputOnly;
    if (!outputOnly) {
        if (m_fileWatch) {
            QStringList paths;
            for (const DaySound &sound : sounds)
                paths << sound.path;
            m_fileWatch->watch(paths);
        }
    }
    m_run = run;
    {
        const std::lock_guard lock(m_link->mutex);
        m_link->running = true;
    }
    std::thread([link = m_link, probe = m_probe, run, sounds] {
        // Without sounds (a look at the output alone), only the output.
        const QList<SoundProblem> problems = examine(*probe, sounds, run->superseded);
        const std::lock_guard lock(link->mutex);
        if (SoundCheck *owner = link->owner) {
            QMetaObject::invokeMethod(
                owner, [owner, run, problems] { owner->runEnded(run, problems); },
                Qt::QueuedConnection);
        }
        link->running = false;
        link->ended.notify_all();
    }).detach();
}

void SoundCheck::runEnded(const std::shared_ptr<Run> &run, const QList<SoundProblem> &problems)
{
    if (run != m_run)
        return;
    m_run.reset();
    if (m_askedWhileRunning) {
        startRun(false);
        return;
    }
    if (!run->outputOnly) {
        publish(problems);
        return;
    }
    QList<SoundProblem> merged = m_problems;
    merged.removeIf(
        [](const SoundProblem &problem) { return problem.kind == SoundProblem::Kind::NoOutput; });
    publish(merged + problems);
}

void SoundCheck::publish(const QList<SoundProblem> &problems)
{
    takeProblems(problems);
    emit checked(problems);
}

void SoundCheck::takeProblems(const QList<SoundProblem> &problems)
{
    // Logged when found: a problem that stays is not written again at each check.
    if (m_log) {
        for (const SoundProblem &problem : problems) {
            const bool known = std::any_of(
                m_problems.cbegin(), m_problems.cend(),
                [&problem](const SoundProblem &old) { return sameProblem(old, problem); });
            if (!known)
                m_log->record(QStringLiteral("sound check"), QString(), problem.path,
                              problem.line + QStringLiteral(": ") + problem.reason);
        }
    }
    const bool changed = problems != m_problems;
    m_problems = problems;
    if (!outputMissing())
        m_outputRetry->stop();
    else if (!m_outputRetry->isActive())
        m_outputRetry->start();
    if (changed)
        emit problemsChanged(m_problems);
}

bool SoundCheck::outputMissing() const
{
    return std::any_of(m_problems.cbegin(), m_problems.cend(), [](const SoundProblem &problem) {
        return problem.kind == SoundProblem::Kind::NoOutput;
    });
}

QStringList SoundCheck::lines() const
{
    QStringList lines;
    for (const SoundProblem &problem : m_problems)
        lines << problem.line;
    return lines;
}

QString SoundCheck::problemLine(const DaySound &sound, SoundProblem::Kind kind)
{
    const bool missing = kind == SoundProblem::Kind::Missing;
    const QString name = fileName(sound.path);
    switch (sound.use) {
    case DaySound::Use::Bell:
        if (sound.path.isEmpty())
            return QStringLiteral("Zil dosyası seçilmemiş (%1)").arg(sound.role);
        return (missing ? QStringLiteral("Zil dosyası bulunamadı: %1 (%2)")
                        : QStringLiteral("Zil dosyası okunamıyor: %1 (%2)"))
            .arg(name, sound.role);
    case DaySound::Use::Announcement:
        return (missing ? QStringLiteral("Anons dosyası bulunamadı: %1 (%2)")
                        : QStringLiteral("Anons dosyası okunamıyor: %1 (%2)"))
            .arg(name, sound.role);
    case DaySound::Use::BreakMusic:
        break;
    }
    return (missing ? QStringLiteral("Teneffüs müziği bulunamadı: %1")
                    : QStringLiteral("Teneffüs müziği okunamıyor: %1"))
        .arg(name);
}

void SoundCheck::watchClock()
{
    const QDateTime now = m_clock.now();
    if (now.date() != m_watchedDate) {
        m_watchedDate = now.date();
        m_morningChecked = now.time() >= QTime(MorningCheckHour, 0);
        recheck();
        return;
    }
    if (!m_morningChecked && now.time() >= QTime(MorningCheckHour, 0)) {
        m_morningChecked = true;
        recheck();
    }
}
