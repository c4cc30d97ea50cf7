#include "engine/BellEngine.h"

#include "audio/IMediaPlayer.h"
#include "audio/MasterVolume.h"
#include "core/BellLog.h"
#include "core/Errors.h"
#include "core/Guard.h"
#include "core/IClock.h"
#include "engine/ClockTick.h"
#include "music/BreakMusic.h"
#include "music/BreakSchedule.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "system/ProgramFiles.h"

#include <QDir>
#include <QScopeGuard>

namespace {

using Bell = BellEngine::Bell;

// The announcement that follows a bell, relative to the program's folder.
QString announcementOf(Bell bell)
{
    switch (bell) {
    case Bell::Student:
        return QStringLiteral("muzikler/anons1.mp3");
    case Bell::Teacher:
        return QStringLiteral("muzikler/anons2.mp3");
    case Bell::Exit:
    case Bell::Assembly:
        break;
    }
    return {};
}

} // namespace

BellEngine::BellEngine(Store &store, const ClockTick &clockTick, ITimerFactory &timers,
                       IMediaPlayer &bellPlayer, MasterVolume &masterVolume, BreakMusic &breakMusic,
                       BreakSchedule &breakSchedule, IMessages &messages, const QString &folder,
                       QObject *parent)
    : QObject(parent), m_store(store), m_clockTick(clockTick), m_bellPlayer(bellPlayer),
      m_masterVolume(masterVolume), m_breakMusic(breakMusic), m_breakSchedule(breakSchedule),
      m_messages(messages), m_folder(folder),
      // Each timer counts from the start of its bell, so a bell lasts its
      // duration to the millisecond of the timer, whatever the wall clock does.
      m_studentBellTimer(timers.createTimer(TimerKind::Interval, 1000)),
      m_teacherBellTimer(timers.createTimer(TimerKind::Interval, 1000)),
      m_exitBellTimer(timers.createTimer(TimerKind::Interval, 1000)),
      m_assemblyBellTimer(timers.createTimer(TimerKind::Interval, 1000))
{
    const auto guarded = [this](void (BellEngine::*count)()) {
        return [this, count] { runReported(m_messages, [this, count] { (this->*count)(); }); };
    };
    connect(m_studentBellTimer.get(), &ITimer::timeout, this,
            guarded(&BellEngine::countStudentBellSecond));
    connect(m_teacherBellTimer.get(), &ITimer::timeout, this,
            guarded(&BellEngine::countTeacherBellSecond));
    connect(m_exitBellTimer.get(), &ITimer::timeout, this,
            guarded(&BellEngine::countExitBellSecond));
    connect(m_assemblyBellTimer.get(), &ITimer::timeout, this,
            guarded(&BellEngine::countAssemblyBellSecond));
}

BellEngine::~BellEngine() = default;

QString BellEngine::fileColumn(Bell bell)
{
    switch (bell) {
    case Bell::Teacher:
        return QStringLiteral("ogretzili");
    case Bell::Exit:
        return QStringLiteral("derscikzili");
    case Bell::Student:
    case Bell::Assembly: // the assembly bell borrows the student bell's file
        break;
    }
    return QStringLiteral("ogrzili");
}

QString BellEngine::durationColumn(Bell bell)
{
    switch (bell) {
    case Bell::Teacher:
        return QStringLiteral("ogretgiris");
    case Bell::Exit:
        return QStringLiteral("derscikis");
    case Bell::Student:
    case Bell::Assembly:
        break;
    }
    return QStringLiteral("ogrgiris");
}

ITimer &BellEngine::timer(Bell bell) const
{
    switch (bell) {
    case Bell::Student:
        return *m_studentBellTimer;
    case Bell::Teacher:
        return *m_teacherBellTimer;
    case Bell::Exit:
        return *m_exitBellTimer;
    case Bell::Assembly:
        break;
    }
    return *m_assemblyBellTimer;
}

bool BellEngine::isCounting(Bell bell) const
{
    return timer(bell).isActive();
}

void BellEngine::stopBellTimers()
{
    for (Bell bell : {Bell::Student, Bell::Teacher, Bell::Exit, Bell::Assembly})
        timer(bell).stop();
}

int BellEngine::bellVolume(Bell bell) const
{
    if (bell == Bell::Assembly)
        bell = Bell::Student;
    return m_bellVolumes.at(size_t(bell));
}

void BellEngine::setBellVolume(Bell bell, int percent)
{
    if (bell == Bell::Assembly || percent < 0 || percent > 100)
        return;
    int &volume = m_bellVolumes.at(size_t(bell));
    if (volume == percent)
        return;
    volume = percent;
    emit bellVolumeChanged(bell, percent);
}

void BellEngine::applyBellVolume(Bell bell, int percent)
{
    setBellVolume(bell, percent);
    emit bellVolumeChosen(bell, bellVolume(bell));
    setMasterVolume(m_masterVolume, bellVolume(bell));
}

void BellEngine::applyStudentBellVolume(int percent)
{
    applyBellVolume(Bell::Student, percent);
}

void BellEngine::applyTeacherBellVolume(int percent)
{
    applyBellVolume(Bell::Teacher, percent);
}

void BellEngine::applyExitBellVolume(int percent)
{
    applyBellVolume(Bell::Exit, percent);
}

void BellEngine::dispatchBells()
{
    struct Slot
    {
        QString column;
        Bell bell;
    };
    // Assembly, then student, teacher and exit slots: when several hold the
    // same minute the bell started last, the one heard, is the later kind.
    static const QList<Slot> order = [] {
        using Schema::BellKind;
        QList<Slot> list{{Schema::slotColumn(1, BellKind::StudentEntry), Bell::Assembly}};
        for (int lesson = 2; lesson <= Schema::LessonCount; ++lesson)
            list.append({Schema::slotColumn(lesson, BellKind::StudentEntry), Bell::Student});
        for (int lesson = 1; lesson <= Schema::LessonCount; ++lesson)
            list.append({Schema::slotColumn(lesson, BellKind::TeacherEntry), Bell::Teacher});
        for (int lesson = 1; lesson <= Schema::LessonCount; ++lesson)
            list.append({Schema::slotColumn(lesson, BellKind::LessonExit), Bell::Exit});
        return list;
    }();

    const QString minute = m_clockTick.currentMinuteText();
    for (const Slot &slot : order) {
        if (m_store.todayRow().value(slot.column) != minute)
            continue;
        m_dispatchedSlot = slot.column;
        const auto handOver = qScopeGuard([this] { m_dispatchedSlot.clear(); });
        switch (slot.bell) {
        case Bell::Assembly:
            startAssemblyBell();
            break;
        case Bell::Student:
            startStudentBell();
            break;
        case Bell::Teacher:
            startTeacherBell();
            break;
        case Bell::Exit:
            startExitBell();
            break;
        }
    }
}

void BellEngine::switchTimerOn(Bell bell)
{
    for (Bell other : {Bell::Student, Bell::Teacher, Bell::Exit, Bell::Assembly}) {
        if (other != bell)
            timer(other).stop();
    }
    timer(bell).start(); // restarts the count of a bell started again
}

QString BellEngine::openAndPlay()
{
    // A mute key pressed since the last sound must not silence a bell.
    m_masterVolume.setMute(false);
    // A file that cannot be opened is reported, and the bell counts and ends
    // as usual: its announcement and the break music still follow in time.
    try {
        m_bellPlayer.open();
        m_bellPlayer.play();
    } catch (const VelorinError &e) {
        m_messages.report(e.text());
        return e.text();
    }
    return {};
}

namespace {

QString bellName(BellEngine::Bell bell)
{
    switch (bell) {
    case BellEngine::Bell::Student:
        return QStringLiteral("student bell");
    case BellEngine::Bell::Teacher:
        return QStringLiteral("teacher bell");
    case BellEngine::Bell::Exit:
        return QStringLiteral("exit bell");
    case BellEngine::Bell::Assembly:
        break;
    }
    return QStringLiteral("assembly bell");
}

} // namespace

void BellEngine::record(const QString &what, Bell bell, const QString &file, const QString &outcome)
{
    if (m_log)
        m_log->record(bellName(bell) + QLatin1Char(' ') + what,
                      m_countingSlot.isEmpty() ? QStringLiteral("hand") : m_countingSlot, file,
                      outcome.isEmpty() ? QStringLiteral("ok") : outcome);
}

void BellEngine::startBell(Bell bell)
{
    if (bell == Bell::Exit)
        m_exitBellMinute = m_clockTick.currentMinuteText();
    const bool musicWasPlaying = m_breakMusic.isTickActive();
    m_breakMusic.stopBreakMusic();
    if (musicWasPlaying && m_log)
        m_log->record(QStringLiteral("break music end"), m_dispatchedSlot, QString(),
                      QStringLiteral("stopped by the bell"));
    m_bellSecondCounter = 0;
    m_durationErrorShown = false;
    switchTimerOn(bell);
    emit bellStarted(bell);

    m_bellPlayer.setFileName(resolveProgramFile(m_folder, m_store.setting(fileColumn(bell))));
    setMasterVolume(m_masterVolume, bellVolume(bell));
    m_countingSlot = m_dispatchedSlot;
    record(QStringLiteral("start"), bell, m_bellPlayer.fileName(), openAndPlay());
}

void BellEngine::startStudentBell()
{
    startBell(Bell::Student);
}

void BellEngine::startTeacherBell()
{
    startBell(Bell::Teacher);
}

void BellEngine::startExitBell()
{
    startBell(Bell::Exit);
}

void BellEngine::startAssemblyBell()
{
    // Break music plays on under the assembly bell.
    m_bellSecondCounter = 0;
    m_durationErrorShown = false;
    switchTimerOn(Bell::Assembly);
    emit bellStarted(Bell::Assembly);

    m_bellPlayer.setFileName(
        resolveProgramFile(m_folder, m_store.setting(fileColumn(Bell::Assembly))));
    m_countingSlot = m_dispatchedSlot;
    try {
        setMasterVolume(m_masterVolume, toWholeNumber(m_assemblyVolumeText));
    } catch (const VelorinError &e) {
        record(QStringLiteral("start"), Bell::Assembly, m_bellPlayer.fileName(), e.text());
        throw;
    }
    record(QStringLiteral("start"), Bell::Assembly, m_bellPlayer.fileName(), openAndPlay());
}

void BellEngine::countSecond(Bell bell)
{
    ++m_bellSecondCounter;
    int duration = 0;
    try {
        duration = toWholeNumber(m_store.setting(durationColumn(bell)));
    } catch (const ConversionError &) {
        // Read anew every second: shown once per bell, and a corrected
        // duration still ends the bell.
        if (m_durationErrorShown)
            return;
        m_durationErrorShown = true;
        throw;
    }
    if (duration == m_bellSecondCounter)
        endBell(bell);
}

void BellEngine::countStudentBellSecond()
{
    countSecond(Bell::Student);
}

void BellEngine::countTeacherBellSecond()
{
    countSecond(Bell::Teacher);
}

void BellEngine::countExitBellSecond()
{
    countSecond(Bell::Exit);
}

void BellEngine::countAssemblyBellSecond()
{
    countSecond(Bell::Assembly);
}

void BellEngine::endBell(Bell bell)
{
    // The count has done its job; left running it would end the bell again
    // if the duration were later changed to the count reached by then.
    timer(bell).stop();
    if (m_bellPlayer.isOpen()) // nothing is open when the bell's file could not be
        m_bellPlayer.stop();
    record(QStringLiteral("end"), bell, m_bellPlayer.fileName());

    const QString announcement = announcementOf(bell);
    if (!announcement.isEmpty()) {
        QString announcementError;
        try {
            m_bellPlayer.setFileName(QDir(m_folder).filePath(announcement));
            m_masterVolume.setMute(false);
            m_bellPlayer.open();
            m_bellPlayer.play();
        } catch (const VelorinError &e) {
            announcementError = e.text();
            m_messages.report(announcementError); // returns at once: the bell ends as usual
        }
        record(QStringLiteral("announcement start"), bell, m_bellPlayer.fileName(),
               announcementError);
    }

    emit bellEnded(bell);
    if (bell == Bell::Exit && !m_breakMusicHeld) {
        m_breakSchedule.decideBreakMusic(m_exitBellMinute);
        if (m_breakMusic.isTickActive() && m_log)
            m_log->record(QStringLiteral("break music start"), m_countingSlot, QString());
    }
}

void BellEngine::stopByHand(Bell bell)
{
    timer(bell).stop();
    if (bell == Bell::Student)
        timer(Bell::Assembly).stop();
    if (m_bellPlayer.isOpen()) {
        m_bellPlayer.stop();
        m_bellPlayer.close();
    }
    record(QStringLiteral("stopped by hand"), bell, m_bellPlayer.fileName());
    emit bellStopped(bell);
}

void BellEngine::stopStudentBell()
{
    stopByHand(Bell::Student);
}

void BellEngine::stopTeacherBell()
{
    stopByHand(Bell::Teacher);
}

void BellEngine::stopExitBell()
{
    stopByHand(Bell::Exit);
}
