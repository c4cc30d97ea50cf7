#include "engine/BellEngine.h"

#include "audio/IMediaPlayer.h"
#include "audio/MasterVolume.h"
#include "core/BellLog.h"
#include "core/Errors.h"
#include "core/Guard.h"
#include "core/IClock.h"
#include "core/IMessages.h"
#include "engine/ClockTick.h"
#include "music/BreakMusic.h"
#include "music/BreakSchedule.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "system/ProgramFiles.h"

#include <QDir>
#include <QScopeGuard>

#include <functional>

namespace {

using Bell = BellEngine::Bell;

// The outcome logged for a bell whose minute rings a later one of its slots.
const QString ReplacedAtOnce = QStringLiteral("replaced by a later bell of this minute");

// Why a bell's count ended before its duration, for its end line.
const QString CutByNextBell = QStringLiteral("cut short by the next bell");
const QString CutByCeremony = QStringLiteral("cut short by a ceremony");

QString bellName(Bell bell)
{
    switch (bell) {
    case Bell::Student:
        return QStringLiteral("student bell");
    case Bell::Teacher:
        return QStringLiteral("teacher bell");
    case Bell::Exit:
        return QStringLiteral("exit bell");
    case Bell::Assembly:
        break;
    }
    return QStringLiteral("assembly bell");
}

struct Slot
{
    QString column;
    Bell bell;
};

// Assembly, then student, teacher and exit slots: when several hold the
// same minute the bell started last, the one heard, is the later kind.
const QList<Slot> &dispatchOrder()
{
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
    return order;
}

} // namespace

BellEngine::BellEngine(Store &store, const ClockTick &clockTick, ITimerFactory &timers,
                       IMediaPlayer &bellPlayer, MasterVolume &masterVolume, BreakMusic &breakMusic,
                       BreakSchedule &breakSchedule, IMessages &messages, const QString &folder,
                       QObject *parent)
    : QObject(parent), m_store(store), m_clockTick(clockTick), m_bellPlayer(bellPlayer),
      m_masterVolume(masterVolume), m_breakMusic(breakMusic), m_breakSchedule(breakSchedule),
      m_messages(messages), m_folder(folder),
      // The count starts with its bell, so a bell lasts its duration to the
      // millisecond of the timer, whatever the wall clock does.
      m_bellTimer(timers.createTimer(TimerKind::Interval, 1000)),
      m_armTimer(timers.createTimer(TimerKind::SingleShot, ArmLeadMs))
{
    connect(m_bellTimer.get(), &ITimer::timeout, this,
            [this] { runReported(m_messages, [this] { countSecond(); }); });
    // Working ahead reports nothing: whatever fails here fails again in the
    // dispatch, in the bell's own minute, and is reported there once.
    const auto quiet = [](const std::function<void()> &work) {
        try {
            work();
        } catch (const std::exception &) {
        }
    };
    connect(m_armTimer.get(), &ITimer::timeout, this,
            [this, quiet] { quiet([this] { armBell(); }); });
    connect(&clockTick, &ClockTick::clockTicked, this,
            [this, quiet](const QDateTime &now) { quiet([this, &now] { lookAhead(now); }); });
    connect(&clockTick, &ClockTick::todayRowChanged, this,
            [this, quiet] { quiet([this] { reconsiderComingBell(); }); });
}

BellEngine::~BellEngine() = default;

bool BellEngine::isCounting(Bell bell) const
{
    return m_bellTimer->isActive() && m_lastBell == bell;
}

void BellEngine::stopBellTimers()
{
    const bool counting = m_bellTimer->isActive();
    m_bellTimer->stop();
    settleSound(Cut::Ceremony);
    if (counting && m_lastBell && !m_countReplacedAtOnce)
        record(QStringLiteral("end"), *m_lastBell, m_ringingFile, CutByCeremony);
}

int BellEngine::bellVolume(Bell bell) const
{
    return m_bellVolumes.at(size_t(ownSettingsOf(bell)));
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

void BellEngine::dispatchBells()
{
    const QString minute = m_clockTick.currentMinuteText();
    QList<Slot> due;
    for (const Slot &slot : dispatchOrder()) {
        if (m_store.todayRow().value(slot.column) == minute)
            due.append(slot);
    }
    // Whatever the starts below do, even when one fails, an armed sound that
    // none of them took over must not ring on.
    m_armTimer->stop();
    const auto settle = qScopeGuard([this] { dropComingBell(); });
    for (qsizetype i = 0; i < due.size(); ++i) {
        const Slot &slot = due.at(i);
        m_dispatchedSlot = slot.column;
        m_replacedAtOnce = i + 1 < due.size();
        const auto handOver = qScopeGuard([this] {
            m_dispatchedSlot.clear();
            m_replacedAtOnce = false;
        });
        startBell(slot.bell);
    }
}

std::optional<BellEngine::PlannedBell> BellEngine::plannedBell(const QString &minute) const
{
    std::optional<PlannedBell> planned;
    for (const Slot &slot : dispatchOrder()) {
        if (m_store.todayRow().value(slot.column) != minute)
            continue;
        if (slot.bell == Bell::Assembly) {
            // An assembly bell without a volume fails its start, and the
            // dispatch of its minute ends there.
            try {
                toWholeNumber(m_assemblyVolumeText);
            } catch (const ConversionError &) {
                break;
            }
        }
        planned = PlannedBell{slot.bell, QString()};
    }
    if (planned)
        planned->file = resolveProgramFile(m_folder, m_store.settings().bell(planned->bell).file);
    return planned;
}

void BellEngine::lookAhead(const QDateTime &now)
{
    const QTime time = now.time();
    if (time.second() < PrepareFromSecond)
        return;
    const QDateTime boundary = now.addMSecs(-(time.second() * 1000 + time.msec())).addSecs(60);
    // The first minute of a day compares with that day's row, which is read
    // at midnight itself: its bell is opened by the dispatch.
    if (boundary.date() != now.date())
        return;
    const QString minute = boundary.time().toString(QStringLiteral("HH:mm"));
    // A minute the clock came back to just after it began is not dispatched
    // again, and nothing may be armed on it: the bell rung then plays on.
    const std::optional<PlannedBell> planned =
        m_clockTick.willDispatch(boundary) ? plannedBell(minute) : std::nullopt;
    if (!planned) {
        m_armTimer->stop();
        dropComingBell();
        return;
    }
    const qint64 boundaryMs = boundary.toMSecsSinceEpoch();
    if (!m_comingBell || m_comingBell->minute != minute || m_comingBell->bell != planned->bell ||
        m_comingBell->file != planned->file || m_comingBell->boundaryMs != boundaryMs) {
        dropComingBell();
        m_comingBell = ComingBell{minute, planned->bell, planned->file, boundaryMs};
        m_bellPlayer.prepare(planned->file);
    }
    if (m_comingBell->armed)
        return;
    // Aimed anew from the wall clock on every tick, so that the arming keeps
    // to the boundary however the monotonic clock and the wall clock differ.
    const qint64 wait = now.msecsTo(boundary) - ArmLeadMs;
    if (wait <= 0) {
        armBell();
        return;
    }
    m_armTimer->setInterval(int(wait));
    m_armTimer->start();
}

void BellEngine::armBell()
{
    m_armTimer->stop();
    if (!m_comingBell || m_comingBell->armed)
        return;
    // Without the clock tick (the broadcast stopped) the minute is not
    // dispatched, and nothing may ring on it.
    const QDateTime now = m_clockTick.now();
    if (!m_clockTick.isClockTickEnabled() || now.toMSecsSinceEpoch() >= m_comingBell->boundaryMs ||
        !m_clockTick.willDispatch(
            now.addMSecs(m_comingBell->boundaryMs - now.toMSecsSinceEpoch()))) {
        dropComingBell();
        return;
    }
    const std::optional<PlannedBell> planned = plannedBell(m_comingBell->minute);
    if (!planned) {
        dropComingBell();
        return;
    }
    m_comingBell->bell = planned->bell;
    m_comingBell->file = planned->file;

    int volume = bellVolume(planned->bell);
    if (planned->bell == Bell::Assembly)
        volume = toWholeNumber(m_assemblyVolumeText); // known to be a number by now
    // The armed sound replaces whatever plays on the player, a ceremony too,
    // and what the player says from now on is the bell's.
    emit armingBell();
    Sound sound;
    sound.name = bellName(planned->bell);
    sound.file = planned->file;
    sound.armed = true;
    giveSound(sound); // before playAt: a player may say at once that it is heard
    try {
        m_bellPlayer.setFileName(planned->file);
        m_bellPlayer.open();
        m_bellPlayer.setPlayLengthMs(soundLengthMs(planned->bell));
        m_bellPlayer.playAt(m_comingBell->boundaryMs);
    } catch (const VelorinError &) {
        // The dispatch opens it again at the minute and reports what fails then.
        m_comingBell.reset();
        m_sound.reset();
        return;
    }
    m_comingBell->armed = true;
    // The break music keeps its loudness until the bell starts: the volume,
    // and the unmuting that a mute key may call for, come on the boundary.
    m_masterVolume.setVolumeAt(volume, m_comingBell->boundaryMs);
    m_masterVolume.setMuteAt(false, m_comingBell->boundaryMs);
}

void BellEngine::forgetArmedSound()
{
    m_masterVolume.cancelTimed();
    if (m_sound && m_sound->armed)
        m_sound.reset();
}

void BellEngine::dropComingBell()
{
    if (!m_comingBell)
        return;
    const ComingBell coming = *m_comingBell;
    m_comingBell.reset();
    if (!coming.armed)
        return; // only prepared
    forgetArmedSound();
    if (m_bellPlayer.fileName() != coming.file)
        return; // the player has been given something else since
    try {
        if (m_bellPlayer.isOpen()) {
            m_bellPlayer.stop();
            m_bellPlayer.close();
        }
    } catch (const VelorinError &) {
    }
}

void BellEngine::cancelArmedBell()
{
    if (isBellArmed())
        dropComingBell();
}

void BellEngine::reconsiderComingBell()
{
    if (!m_comingBell)
        return;
    const ComingBell coming = *m_comingBell;
    const std::optional<PlannedBell> planned = plannedBell(coming.minute);
    if (planned && planned->bell == coming.bell && planned->file == coming.file)
        return;
    dropComingBell();
    if (!planned) {
        m_armTimer->stop();
        return;
    }
    m_comingBell = ComingBell{coming.minute, planned->bell, planned->file, coming.boundaryMs};
    m_bellPlayer.prepare(planned->file);
    if (coming.armed)
        armBell(); // its aim has passed; the arm timer waits for a bell not yet armed
}

bool BellEngine::isArmedFor(Bell bell, const QString &file) const
{
    return m_comingBell && m_comingBell->armed && !m_dispatchedSlot.isEmpty() &&
           m_comingBell->minute == m_clockTick.currentMinuteText() && m_comingBell->bell == bell &&
           m_comingBell->file == file && m_bellPlayer.fileName() == file &&
           (m_bellPlayer.isOpen() || m_bellPlayer.isLoading());
}

qint64 BellEngine::soundLengthMs(Bell bell) const
{
    try {
        return qMax(0, toWholeNumber(m_store.settings().bell(bell).seconds)) * qint64(1000);
    } catch (const ConversionError &) {
        return 0; // the count reports it, and ends the bell once it is mended
    }
}

QString BellEngine::openAndPlay(qint64 playLengthMs)
{
    // A file that cannot be opened is reported, and the bell counts and ends
    // as usual: its announcement and the break music still follow in time.
    try {
        m_bellPlayer.open();
        m_bellPlayer.setPlayLengthMs(playLengthMs);
        m_bellPlayer.play();
    } catch (const VelorinError &e) {
        m_messages.report(e.text());
        return e.text();
    }
    return {};
}

QString BellEngine::logSlot() const
{
    return m_countingSlot.isEmpty() ? QStringLiteral("hand") : m_countingSlot;
}

void BellEngine::record(const QString &what, Bell bell, const QString &file, const QString &outcome)
{
    if (m_log)
        m_log->record(bellName(bell) + QLatin1Char(' ') + what, logSlot(), file,
                      outcome.isEmpty() ? QStringLiteral("ok") : outcome);
}

void BellEngine::logSound(const QString &what, const QString &outcome)
{
    if (m_log && m_sound)
        m_log->record(m_sound->name + QLatin1Char(' ') + what, m_sound->slot, m_sound->file,
                      outcome);
}

void BellEngine::settleSound(Cut cut)
{
    if (!m_sound || m_sound->armed)
        return;
    if (m_sound->heard == Sound::Heard::NotYet) {
        switch (cut) {
        case Cut::BellEnded:
            logSound(QStringLiteral("start"), QStringLiteral("not heard before the bell ended"));
            break;
        case Cut::Replaced:
            logSound(QStringLiteral("start"),
                     QStringLiteral("not heard before the next sound took the player"));
            break;
        case Cut::StoppedByHand:
            logSound(QStringLiteral("start"),
                     QStringLiteral("not heard before it was stopped by hand"));
            break;
        case Cut::Ceremony:
            logSound(QStringLiteral("start"),
                     QStringLiteral("not heard before a ceremony took the player"));
            break;
        }
    } else if (!m_sound->isBell && m_sound->heardOnce) {
        // An announcement ends with its sound; a bell's end is its count's.
        switch (cut) {
        case Cut::BellEnded:
            break; // an announcement follows its bell's end, never meets it
        case Cut::Replaced:
            logSound(QStringLiteral("end"), QStringLiteral("cut short by the next sound"));
            break;
        case Cut::StoppedByHand:
            logSound(QStringLiteral("end"), QStringLiteral("stopped by hand"));
            break;
        case Cut::Ceremony:
            logSound(QStringLiteral("end"), CutByCeremony);
            break;
        }
    }
    m_sound.reset();
}

void BellEngine::giveSound(const Sound &sound)
{
    settleSound(Cut::Replaced);
    m_sound = sound;
}

void BellEngine::playBell(Bell bell, const QString &file, int volume)
{
    setMasterVolume(m_masterVolume, volume);
    // A mute key pressed since the last sound must not silence a bell (an
    // armed one was unmuted on its boundary already; this repeats it).
    m_masterVolume.setMute(false);
    if (isArmedFor(bell, file)) {
        m_comingBell.reset(); // it rings from its boundary already
        if (!m_sound || !m_sound->armed) {
            Sound unknown;
            unknown.name = bellName(bell);
            unknown.file = file;
            m_sound = unknown;
        }
        // Its bell's now: what the player said of it before the minute counts.
        m_sound->armed = false;
        m_sound->slot = logSlot();
        if (m_sound->heard == Sound::Heard::Yes) {
            m_ringingHeard = true;
            logSound(QStringLiteral("start"), QStringLiteral("ok"));
        } else if (m_sound->heard == Sound::Heard::Failed) {
            m_messages.report(m_sound->failure);
            logSound(QStringLiteral("start"), m_sound->failure);
        }
        return;
    }
    cancelArmedBell(); // what was armed is not what rings
    Sound sound;
    sound.name = bellName(bell);
    sound.slot = logSlot();
    sound.file = file;
    giveSound(sound);
    m_bellPlayer.setFileName(file);
    const QString error = openAndPlay(soundLengthMs(bell));
    if (!error.isEmpty()) {
        logSound(QStringLiteral("start"), error);
        m_sound.reset();
    }
}

void BellEngine::startBell(Bell bell)
{
    if (bell == Bell::Assembly)
        ringAssemblyBell();
    else
        ringBell(bell);
}

void BellEngine::ringBell(Bell bell)
{
    if (bell == Bell::Exit)
        m_exitBellMinute = m_clockTick.currentMinuteText();
    m_breakMusic.stopBreakMusic(BreakMusic::StopBy::Bell);
    startCount(bell);
    emit bellStarted(bell);

    const QString file = resolveProgramFile(m_folder, m_store.settings().bell(bell).file);
    m_ringingFile = file;
    if (m_replacedAtOnce) {
        record(QStringLiteral("start"), bell, file, ReplacedAtOnce);
        return;
    }
    playBell(bell, file, bellVolume(bell));
    prepareFollowUp(bell);
}

void BellEngine::startCount(Bell bell)
{
    // A bell still counting is cut short by this one: its sound's start line,
    // if it is still owed, comes before its end.
    if (m_bellTimer->isActive() && m_lastBell && !m_countReplacedAtOnce) {
        if (m_sound && m_sound->isBell)
            settleSound(Cut::Replaced);
        record(QStringLiteral("end"), *m_lastBell, m_ringingFile, CutByNextBell);
    }
    m_countReplacedAtOnce = m_replacedAtOnce;
    m_bellSecondCounter = 0;
    m_bellStartedAt = m_clockTick.monotonicMs();
    m_durationErrorShown = false;
    m_ringingHeard = false;
    m_lastBell = bell;
    m_countingSlot = m_dispatchedSlot;
    m_bellTimer->start(); // restarts the count of a bell started again
}

void BellEngine::prepareFollowUp(Bell bell)
{
    // Made ready while the bell rings, so that it follows without a gap.
    if (bell == Bell::Exit)
        m_breakMusic.prepareRemembered();
    const QString announcement = announcementOf(bell);
    if (!announcement.isEmpty())
        m_bellPlayer.prepare(QDir(m_folder).filePath(announcement));
}

void BellEngine::ringAssemblyBell()
{
    // Break music plays on under the assembly bell.
    startCount(Bell::Assembly);
    emit bellStarted(Bell::Assembly);

    const QString file = resolveProgramFile(m_folder, m_store.settings().bell(Bell::Assembly).file);
    m_ringingFile = file;
    // A volume that is no number fails the start, and the rest of the
    // minute's dispatch, even when a later bell would replace this one.
    int volume = 0;
    try {
        volume = toWholeNumber(m_assemblyVolumeText);
    } catch (const VelorinError &e) {
        record(QStringLiteral("start"), Bell::Assembly, file, e.text());
        throw;
    }
    if (m_replacedAtOnce) {
        record(QStringLiteral("start"), Bell::Assembly, file, ReplacedAtOnce);
        return;
    }
    playBell(Bell::Assembly, file, volume);
}

void BellEngine::countSecond()
{
    const Bell bell = *m_lastBell; // the count runs for the bell started last
    // The whole seconds since the bell started: after the program was held
    // up the count catches up in one step, and the bell is not made longer by
    // the time lost. A length of time, so counted on the monotonic clock: a
    // clock set forward or back, or a new time zone, neither cuts nor
    // lengthens the bell.
    const qint64 elapsedSeconds = (m_clockTick.monotonicMs() - m_bellStartedAt) / 1000;
    m_bellSecondCounter = int(qMax<qint64>(m_bellSecondCounter + 1, elapsedSeconds));
    int duration = 0;
    try {
        duration = toWholeNumber(m_store.settings().bell(bell).seconds);
    } catch (const ConversionError &) {
        // Read anew every second: shown once per bell, and a corrected
        // duration still ends the bell.
        if (m_durationErrorShown)
            return;
        m_durationErrorShown = true;
        throw;
    }
    // A duration of 0 (or less) plays the file on until it is stopped.
    if (duration > 0 && m_bellSecondCounter >= duration)
        endBell(bell);
}

void BellEngine::endBell(Bell bell)
{
    // The count has done its job; left running it would end the bell again
    // on its next tick.
    m_bellTimer->stop();
    // The next minute's bell may already stand armed on the player: it
    // replaces this one and its announcement at the boundary.
    const bool playerTaken = isBellArmed();
    if (m_bellPlayer.isOpen() && !playerTaken) // nothing is open when the file could not be
        m_bellPlayer.stop();
    if (m_sound && m_sound->isBell)
        settleSound(Cut::BellEnded);
    record(QStringLiteral("end"), bell, m_ringingFile,
           m_ringingHeard ? QStringLiteral("ok") : QStringLiteral("never heard"));

    const QString announcement = announcementOf(bell);
    if (!announcement.isEmpty() && !playerTaken) {
        Sound sound;
        sound.name = bellName(bell) + QStringLiteral(" announcement");
        sound.slot = logSlot();
        sound.file = QDir(m_folder).filePath(announcement);
        sound.isBell = false;
        giveSound(sound);
        try {
            m_bellPlayer.setFileName(sound.file);
            m_masterVolume.setMute(false);
            m_bellPlayer.open();
            m_bellPlayer.play();
        } catch (const VelorinError &e) {
            m_messages.report(e.text()); // returns at once: the bell ends as usual
            logSound(QStringLiteral("start"), e.text());
            m_sound.reset();
        }
    }

    emit bellEnded(bell);
    // The break music logs its own start, with its entry, once it is heard.
    if (bell == Bell::Exit && !m_breakMusicHeld)
        m_breakSchedule.decideBreakMusic(m_exitBellMinute);
}

void BellEngine::stopBell(Bell bell)
{
    // A stop button ends only its own bell's count; the student one the
    // assembly bell's too.
    if (m_lastBell && ownSettingsOf(*m_lastBell) == ownSettingsOf(bell))
        m_bellTimer->stop();
    if (m_bellPlayer.isOpen()) {
        m_bellPlayer.stop();
        m_bellPlayer.close();
    }
    settleSound(Cut::StoppedByHand);
    // A sound armed for the coming minute went with it; the dispatch opens
    // that bell again at its minute, and sets its volume then.
    if (isBellArmed()) {
        m_comingBell.reset();
        forgetArmedSound();
    }
    record(QStringLiteral("stopped by hand"), bell, m_bellPlayer.fileName());
    emit bellStopped(bell);
}

void BellEngine::playerFailed(const QString &text)
{
    const bool outputLost = m_bellPlayer.isOpen();
    if (isBellArmed()) {
        if (outputLost) {
            // The player keeps trying: whether it is heard by the minute
            // decides its start line there.
            if (m_sound && m_sound->armed) {
                m_sound->heard = Sound::Heard::Failed;
                m_sound->failure = text;
            }
            return;
        }
        // The armed file failed: its dispatch opens it again and reports
        // what fails then, in its own minute.
        m_comingBell.reset();
        forgetArmedSound();
        return;
    }
    m_messages.report(text);
    if (!m_sound) {
        if (m_log)
            m_log->record(m_lastBell ? bellName(*m_lastBell) + QStringLiteral(" sound failed")
                                     : QStringLiteral("bell player failed"),
                          logSlot(), m_bellPlayer.fileName(), text);
        return;
    }
    // Never heard: its start line carries the failure.
    logSound(m_sound->heard == Sound::Heard::NotYet ? QStringLiteral("start")
                                                    : QStringLiteral("sound failed"),
             text);
    m_sound->heard = Sound::Heard::Failed;
    m_sound->failure = text;
}

void BellEngine::playerStarted()
{
    if (!m_sound)
        return;
    const Sound::Heard before = m_sound->heard;
    m_sound->heard = Sound::Heard::Yes;
    m_sound->heardOnce = true;
    if (m_sound->armed)
        return; // logged when its minute takes it over
    if (m_sound->isBell)
        m_ringingHeard = true;
    if (before == Sound::Heard::NotYet)
        logSound(QStringLiteral("start"), QStringLiteral("ok"));
    else if (before == Sound::Heard::Failed)
        logSound(QStringLiteral("heard"), QStringLiteral("after the sound output came back"));
}

void BellEngine::playerFinished()
{
    // A bell's end is its count's; an announcement ends with its sound.
    if (!m_sound || m_sound->isBell || m_sound->armed)
        return;
    if (m_sound->heardOnce)
        logSound(QStringLiteral("end"), QStringLiteral("ok"));
    else if (m_sound->heard == Sound::Heard::NotYet)
        logSound(QStringLiteral("start"), QStringLiteral("not heard before its end"));
    m_sound.reset();
}
