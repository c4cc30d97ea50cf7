#include "program/Shell.h"

#include "audio/IMediaPlayer.h"
#include "audio/MasterVolume.h"
#include "ceremony/BellPlayerOwner.h"
#include "ceremony/BroadcastStop.h"
#include "ceremony/Ceremonies.h"
#include "core/BellLog.h"
#include "core/Errors.h"
#include "core/Guard.h"
#include "engine/BellEngine.h"
#include "engine/BellTestControls.h"
#include "engine/NextBell.h"
#include "music/BreakMusic.h"
#include "music/BreakSchedule.h"
#include "schedule/SchoolCalendar.h"
#include "schedule/Timetable.h"
#include "schedule/TitleEditor.h"
#include "sounds/BellSounds.h"
#include "store/StoreWatch.h"
#include "system/ClockSync.h"
#include "system/DayWarnings.h"
#include "system/SoundCheck.h"
#include "system/StartHidden.h"
#include "system/SystemMenu.h"

Shell::Shell(const Platform &platform, QObject *parent)
    : QObject(parent), m_platform(platform),
      m_store(platform.folder, &platform.timers, &platform.messages),
      m_startupLoad(platform.messages)
{
    m_clockTick =
        std::make_unique<ClockTick>(platform.clock, platform.timers, m_store, platform.messages);
    if (platform.wallAlarm)
        m_clockTick->setWallAlarm(platform.wallAlarm);
    // The calendar names the row that rings today: none on a holiday, a
    // special day's own, or the weekday's. A change to it counts from the
    // next minute on, as a saved timetable does.
    m_schoolCalendar = std::make_unique<SchoolCalendar>(m_store);
    m_clockTick->setTimetableChooser(
        [this](const QDate &date) { return m_schoolCalendar->timetableFor(date); });
    connect(m_schoolCalendar.get(), &SchoolCalendar::changed, m_clockTick.get(), [this] {
        runReported(m_platform.messages, [this] { m_clockTick->selectTodayRow(); });
    });

    // Bell engine and break music: the master volume, the break-music player
    // and schedule, the bells and their dispatch on the clock tick.
    m_masterVolume = std::make_unique<MasterVolume>(platform.mixer);
    m_masterVolume->applyStoredProperties();
    m_breakMusic =
        std::make_unique<BreakMusic>(m_store, platform.timers, platform.musicPlayer,
                                     *m_masterVolume, platform.fileDialogs, platform.folder);
    m_breakSchedule = std::make_unique<BreakSchedule>(m_store, *m_breakMusic, *m_masterVolume);
    m_bellEngine = std::make_unique<BellEngine>(
        m_store, *m_clockTick, platform.timers, platform.bellPlayer, *m_masterVolume, *m_breakMusic,
        *m_breakSchedule, platform.messages, platform.folder);
    m_clockTick->setDispatch([this] { m_bellEngine->dispatchBells(); });
    m_bellLog = std::make_unique<BellLog>(platform.clock, platform.folder);
    m_bellEngine->setLog(m_bellLog.get());
    m_breakMusic->setLog(m_bellLog.get());
    m_clockTick->setLog(m_bellLog.get());
    // gunsaat.mdb replaced, changed, emptied or deleted under the program.
    m_storeWatch = std::make_unique<StoreWatch>(m_store, platform.clock, platform.storeFileWatch);
    m_storeWatch->setLog(m_bellLog.get());
    connect(m_storeWatch.get(), &StoreWatch::reread, this, &Shell::rereadStore);
    m_bellTest = std::make_unique<BellTestControls>(m_store, *m_bellEngine, *m_breakSchedule);
    // The bell sound settings: files, durations and volumes of the bells,
    // and the anthem file.
    m_bellSounds = std::make_unique<BellSounds>(m_store, platform.fileDialogs, platform.messages);
    connect(m_bellSounds.get(), &BellSounds::volumeChanged, m_bellEngine.get(),
            &BellEngine::setBellVolume);
    connect(m_bellSounds.get(), &BellSounds::assemblyVolumeTextChanged, m_bellEngine.get(),
            &BellEngine::setAssemblyVolumeText);
    connect(m_bellEngine.get(), &BellEngine::bellVolumeChosen, m_bellSounds.get(),
            &BellSounds::followChosenVolume);
    connect(m_bellSounds.get(), &BellSounds::bellSoundSaved, m_bellTest.get(),
            &BellTestControls::showInfoLine);

    // The set-up pages.
    m_timetable = std::make_unique<Timetable>(m_store, *m_clockTick, platform.messages);
    m_titleEditor = std::make_unique<TitleEditor>(m_store);
    m_startHiddenSetting = std::make_unique<StartHidden>(m_store, platform.messages);
    if (platform.desktopFolders) {
        m_systemMenu = std::make_unique<SystemMenu>(m_store, platform.messages,
                                                    *platform.desktopFolders, platform.executable);
    }

    // The broadcast stop with the main-page volume, and the ceremonies, which
    // play at that volume on the bell player and lock the menu bar meanwhile.
    m_broadcastStop = std::make_unique<BroadcastStop>(m_store, *m_clockTick, *m_breakMusic,
                                                      *m_bellEngine, *m_masterVolume);
    m_bellPlayerOwner = std::make_unique<BellPlayerOwner>(platform.bellPlayer, platform.messages);
    m_ceremonies =
        std::make_unique<Ceremonies>(m_store, platform.timers, platform.bellPlayer, *m_masterVolume,
                                     *m_bellPlayerOwner, platform.messages, platform.folder);
    connect(m_broadcastStop.get(), &BroadcastStop::mainVolumeChanged, m_ceremonies.get(),
            &Ceremonies::setVolume);
    connect(m_ceremonies.get(), &Ceremonies::started, m_bellTest.get(),
            [this] { m_bellTest->lockForCeremony(); });
    connect(m_ceremonies.get(), &Ceremonies::ended, m_bellTest.get(), [this] {
        // A bell that cut the ceremony short shows itself ringing.
        for (Bell bell : {Bell::Student, Bell::Teacher, Bell::Exit, Bell::Assembly})
            if (m_bellEngine->isCounting(bell))
                return;
        m_bellTest->unlockAfterCeremony();
    });
    connect(m_ceremonies.get(), &Ceremonies::started, m_breakMusic.get(),
            [this] { m_breakMusic->stopBreakMusic(BreakMusic::StopBy::Ceremony); });

    // The bell player: a bell takes it from a ceremony, a ceremony from the
    // bells; what the player reports goes to the one that has it.
    connect(m_bellEngine.get(), &BellEngine::bellStarted, m_bellPlayerOwner.get(),
            [this] { m_bellPlayerOwner->takeForBells(); });
    // A bell armed for its minute replaces a ceremony's sound on the player
    // already, and the player's word that it is heard may come before the
    // minute's dispatch: it must reach the bell.
    connect(m_bellEngine.get(), &BellEngine::armingBell, m_bellPlayerOwner.get(),
            [this] { m_bellPlayerOwner->takeForBells(); });
    connect(m_bellPlayerOwner.get(), &BellPlayerOwner::takenFromBells, m_bellEngine.get(), [this] {
        // A bell that was ringing loses its count; an armed one goes.
        m_bellEngine->stopBellTimers();
        m_bellEngine->cancelArmedBell();
    });
    connect(m_bellPlayerOwner.get(), &BellPlayerOwner::bellsPlayerFailed, m_bellEngine.get(),
            &BellEngine::playerFailed);
    connect(m_bellPlayerOwner.get(), &BellPlayerOwner::bellsPlayerStarted, m_bellEngine.get(),
            &BellEngine::playerStarted);
    connect(m_bellPlayerOwner.get(), &BellPlayerOwner::bellsPlayerFinished, m_bellEngine.get(),
            &BellEngine::playerFinished);
    m_dayAhead = std::make_unique<DayAhead>(m_store, *m_clockTick);
    connect(m_broadcastStop.get(), &BroadcastStop::broadcastStoppedChanged, m_dayAhead.get(),
            &DayAhead::setBroadcastStopped);
    // What kind of day it is, each time today's row is chosen: at start, on a
    // new day, after the calendar or the timetable changed.
    connect(m_clockTick.get(), &ClockTick::todayRowChanged, m_dayAhead.get(), [this] {
        runReported(m_platform.messages, [this] {
            const CalendarDay day = m_schoolCalendar->dayOn(m_platform.clock.now().date());
            m_dayAhead->setDayNote(day.kind == DayKind::Holiday
                                       ? QStringLiteral("Bugün tatil: ") + day.name
                                       : QString());
            m_dayAhead->setDayTitle(day.kind == DayKind::Special ? day.name : QString());
        });
    });
    // A notice of a file read again lasts the day.
    connect(m_clockTick.get(), &ClockTick::todayRowChanged, m_storeWatch.get(),
            [this] { m_storeWatch->dayBegan(m_platform.clock.now().date()); });
    addDayChecks();
    addStartupSteps();
}

Shell::~Shell() = default;

void Shell::addStartupSteps()
{
    // The start-up load, in its order. Each step stands on its own: one that
    // fails is reported and the next runs. Nothing is played.
    // Steps of the start's state are not run again when the store reads a
    // replaced file: a ceremony or the break music may be playing meanwhile,
    // and the playlist and where it stands are not in the file.
    const auto step = [this](const char *name, std::function<void()> run) {
        m_startupLoad.addStep(QString::fromLatin1(name), std::move(run));
    };
    const auto startStep = [this](const char *name, std::function<void()> run) {
        m_startupLoad.addStep(QString::fromLatin1(name), std::move(run),
                              StartupLoad::Copies::StartState);
    };
    step("today's row", [this] { m_clockTick->selectTodayRow(); });
    step("main-page volume", [this] { m_broadcastStop->loadMainVolume(); });
    startStep("notice hidden", [this] { m_broadcastStop->announceBroadcastStop(); });
    startStep("ceremony stop buttons", [this] { m_ceremonies->loadIdleButtons(); });
    step("break-music master switch", [this] { m_breakSchedule->loadMusicInBreaks(); });
    step("autostart check mark", [this] {
        if (m_systemMenu)
            m_systemMenu->loadAutostart();
    });
    startStep("pages hidden", [this] { emit mainPageLoaded(); });
    step("title banner", [this] { m_titleEditor->loadTitle(); });
    step("title text", [this] { m_titleEditor->loadEditedText(); });
    startStep("day label", [this] { emit dayNameLoaded(m_clockTick->todayName()); });
    // The volume boxes take the stored texts, so that an out-of-range one is
    // limited and stored back.
    for (Bell bell : RingingBells)
        step("bell volume", [this, bell] { m_bellSounds->loadVolume(bell); });
    step("break-music page volume", [this] { m_breakMusic->loadPageVolume(); });
    startStep("break-music playlist", [this] { m_breakMusic->loadPlaylist(); });
    startStep("playlist view", [this] { m_breakMusic->rebuildPlaylistView(); });
    startStep("current playlist entry", [this] { m_breakMusic->loadRememberedEntry(); });
    step("bell and anthem file names", [this] { m_bellSounds->loadFiles(); });
    step("bell information lines", [this] { m_bellTest->loadInfoLines(); });
    step("break volume", [this] { m_breakSchedule->loadBreakVolume(); });
    startStep("playlist view highlight", [this] { m_breakMusic->loadViewHighlight(); });
    step("timetable page's day", [this] { m_timetable->showToday(); });
    step("weekend switch", [this] { m_timetable->loadWeekendLessons(); });
    step("per-break switches", [this] { m_breakSchedule->loadBreakSwitches(); });
}

void Shell::prepareStartup()
{
    m_clockTick->startDayWatch();
    const bool opened = runReported(m_platform.messages, [this] { m_store.openStore(); });
    if (!opened) {
        // The window is shown, whatever the start-hidden flag says. The store
        // is tried again every minute, so that a file that was locked or not
        // yet there at boot still gets its bells rung today.
        m_storeRetryTimer = m_platform.timers.createTimer(TimerKind::Interval, 60000);
        connect(m_storeRetryTimer.get(), &ITimer::timeout, this, &Shell::retryOpeningStore);
        m_storeRetryTimer->start();
        return;
    }
    m_clockTick->setClockTickEnabled(true);
    runReported(m_platform.messages, [this] { m_startHiddenSetting->load(); });
    m_startHidden = m_startHiddenSetting->isOn();
}

void Shell::runStartupLoad()
{
    m_startupLoad.run();
    // The day's sounds are known now: the playlist is read, today's row chosen.
    if (m_soundCheck)
        m_soundCheck->start();
    if (m_clockSync)
        m_clockSync->start();
}

void Shell::addDayChecks()
{
    if (!m_platform.soundProbe || !m_platform.clockStatus)
        return;
    m_soundCheck = std::make_unique<SoundCheck>(
        m_platform.soundProbe,
        [this] {
            // A store that is not open has no sounds of today to check, and
            // its failure has been shown once already: the check, asked at
            // the end of the start-up load and at times of its own, would
            // otherwise show it again in a box that waits.
            try {
                return soundsOfToday(m_store, *m_breakSchedule, *m_breakMusic, m_platform.folder);
            } catch (const StoreError &) {
                return QList<DaySound>();
            }
        },
        m_platform.clock, m_platform.timers);
    m_soundCheck->setLog(m_bellLog.get());
    m_clockSync = std::make_unique<ClockSync>(*m_platform.clockStatus, m_platform.timers);
    m_clockSync->setLog(m_bellLog.get());
    m_dayWarnings = std::make_unique<DayWarnings>(*m_soundCheck, *m_clockSync);
    DayWarnings *warnings = m_dayWarnings.get();
    connect(m_storeWatch.get(), &StoreWatch::lineChanged, warnings,
            [warnings](const QString &line) {
                warnings->setFileWarning(QStringLiteral("gunsaat.mdb"), line);
            });
    // The log says its trouble as it writes a line, wherever that is.
    m_bellLog->setTroubleListener([warnings](const QString &trouble) {
        QMetaObject::invokeMethod(
            warnings,
            [warnings, trouble] {
                warnings->setFileWarning(QStringLiteral("velorin.log"), trouble);
            },
            Qt::QueuedConnection);
    });

    // Whatever changes the sounds today's bells and breaks will use: today's
    // row read again (a new day, a saved or copied timetable, the calendar),
    // a bell sound saved, the playlist, the break switches.
    SoundCheck *check = m_soundCheck.get();
    const auto recheck = [check] { check->recheck(); };
    connect(m_clockTick.get(), &ClockTick::todayRowChanged, check, recheck);
    connect(m_bellSounds.get(), &BellSounds::bellSoundSaved, check, recheck);
    connect(m_breakMusic.get(), &BreakMusic::playlistChanged, check, recheck);
    connect(m_breakSchedule.get(), &BreakSchedule::musicInBreaksChanged, check, recheck);
    connect(m_breakSchedule.get(), &BreakSchedule::musicAfterChanged, check, recheck);

    // And between those, what is seen of the sounds: a file of the day that
    // changes on disk, and what the players find as they play.
    if (m_platform.soundFileWatch)
        check->setFileWatch(m_platform.soundFileWatch);
    for (IMediaPlayer *player : {&m_platform.bellPlayer, &m_platform.musicPlayer}) {
        connect(player, &IMediaPlayer::failed, check,
                [check, player](const QString &text, IMediaPlayer::Failure kind) {
                    if (kind == IMediaPlayer::Failure::Output)
                        check->outputLost(text);
                    else
                        check->soundFailed(player->fileName());
                });
        connect(player, &IMediaPlayer::started, check,
                [check, player] { check->soundHeard(player->fileName()); });
    }
}

void Shell::retryOpeningStore()
{
    try {
        m_store.openStore();
    } catch (const VelorinError &) {
        return; // reported at start; tried again in a minute
    }
    m_storeRetryTimer->stop();
    m_clockTick->setClockTickEnabled(true);
    // The load found no store at start: the settings reach the controls now.
    m_startupLoad.runAgain();
}

void Shell::rereadStore()
{
    // The file brought its own calendar: the pages show it, and today's row
    // is chosen by it.
    emit m_schoolCalendar->changed();
    m_startupLoad.rereadSettings();
    if (m_soundCheck)
        m_soundCheck->recheck();
}
