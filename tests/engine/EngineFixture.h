#pragma once

#include "FakeClock.h"
#include "FakeFileDialogs.h"
#include "FakeMediaPlayer.h"
#include "FakeMessages.h"
#include "FakeMixer.h"
#include "TempFolder.h"

#include "core/Platform.h"
#include "engine/BellEngine.h"
#include "engine/BellTestControls.h"
#include "music/BreakMusic.h"
#include "music/BreakSchedule.h"
#include "program/Shell.h"
#include "store/Store.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

// A mixer that also keeps every write with its simulated time, and sets a
// timed wish when the simulated wall clock reaches it, as the real mixer's
// worker does.
class RecordingMixer : public FakeMixer
{
public:
    explicit RecordingMixer(FakeClock &clock)
        : m_clock(clock), m_wishTimer(clock.createTimer(TimerKind::SingleShot, 0))
    {
        QObject::connect(m_wishTimer.get(), &ITimer::timeout, [this] {
            applyDue(m_clock.now().toMSecsSinceEpoch());
            aimAtNextWish();
        });
    }
    void setChannels(unsigned l, unsigned r) override
    {
        FakeMixer::setChannels(l, r);
        writesLog.append({m_clock.now(), l});
    }
    void setMute(bool m) override
    {
        FakeMixer::setMute(m);
        muteLog.append({m_clock.now(), m});
    }
    void setChannelsAt(unsigned l, unsigned r, qint64 epochMs) override
    {
        FakeMixer::setChannelsAt(l, r, epochMs);
        aimAtNextWish();
    }
    void setMuteAt(bool m, qint64 epochMs) override
    {
        FakeMixer::setMuteAt(m, epochMs);
        aimAtNextWish();
    }
    struct Write
    {
        QDateTime when;
        unsigned level;
    };
    QList<Write> writesLog;
    struct MuteWrite
    {
        QDateTime when;
        bool mute;
    };
    QList<MuteWrite> muteLog;

private:
    void aimAtNextWish()
    {
        m_wishTimer->stop();
        std::optional<qint64> at;
        if (timedChannels)
            at = timedChannels->atMs;
        if (timedMute)
            at = qMin(at.value_or(timedMute->atMs), timedMute->atMs);
        if (!at)
            return;
        const qint64 wait = *at - m_clock.now().toMSecsSinceEpoch();
        if (wait <= 0) {
            applyDue(m_clock.now().toMSecsSinceEpoch());
            return;
        }
        m_wishTimer->setInterval(int(wait));
        m_wishTimer->start();
    }

    FakeClock &m_clock;
    std::unique_ptr<ITimer> m_wishTimer;
};

// The channel value that a volume in percent sets.
inline unsigned levelOf(int percent)
{
    return unsigned(percent * 65535LL / 100);
}

// The program without widgets on simulated time, in a temporary folder with
// the shipped database, fake players that know the shipped sounds, and a
// two-track break playlist.
struct EngineFixture
{
    static constexpr qint64 StudentBellMs = 20000;
    static constexpr qint64 TeacherBellMs = 20000;
    static constexpr qint64 ExitBellMs = 25000;
    static constexpr qint64 AnnouncementMs = 4000;
    static constexpr qint64 Track1Ms = 180000;
    static constexpr qint64 Track2Ms = 200000;

    explicit EngineFixture(const QDateTime &start)
        : clock(start), bellPlayer(clock), musicPlayer(clock), mixer(clock)
    {
        databaseReady = folder.installDatabase();
        bellPlayer.addFile(sound("zil-ogrenci.mp3"), StudentBellMs);
        bellPlayer.addFile(sound("zil-ogretmen.mp3"), TeacherBellMs);
        bellPlayer.addFile(sound("zil-cikis.mp3"), ExitBellMs);
        bellPlayer.addFile(sound("anons1.mp3"), AnnouncementMs);
        bellPlayer.addFile(sound("anons2.mp3"), AnnouncementMs);
        musicPlayer.addFile(sound("teneffus-1.mp3"), Track1Ms);
        musicPlayer.addFile(sound("teneffus-2.mp3"), Track2Ms);
        writePlaylist({sound("teneffus-1.mp3"), sound("teneffus-2.mp3")});
        // The suites run a second time with the clock tick asleep on the alarm.
        if (qEnvironmentVariableIsSet("VELORIN_CLOCK_ON_ALARM"))
            sleepOnAlarm();
    }

    QString sound(const QString &name) const { return folder.file("muzikler/" + name); }

    void writePlaylist(const QStringList &entries)
    {
        QFile file(folder.file("muzikler/teneffus.txt"));
        file.open(QIODevice::WriteOnly);
        for (const QString &e : entries)
            file.write(e.toUtf8() + "\r\n");
    }

    // The clock tick sleeps on a wall-clock alarm instead of ticking every
    // second; before build().
    void sleepOnAlarm() { wallAlarm = clock.createWallAlarm(); }

    // Creates the program, with nothing loaded yet.
    void build()
    {
        platform = std::make_unique<Platform>(Platform{folder.path(), clock, clock, messages,
                                                       dialogs, bellPlayer, musicPlayer, mixer});
        platform->wallAlarm = wallAlarm.get();
        platform->storeFileWatch = storeFileWatch;
        shell = std::make_unique<Shell>(*platform);
    }
    // Creates the program, opens its store and runs the start-up load.
    void start()
    {
        if (!shell)
            build();
        shell->prepareStartup();
        shell->runStartupLoad();
    }

    BellEngine &engine() { return shell->bellEngine(); }
    BreakMusic &music() { return shell->breakMusic(); }
    BreakSchedule &schedule() { return shell->breakSchedule(); }
    Store &store() { return shell->store(); }
    BellTestControls &bellTest() { return shell->bellTest(); }

    // Whether each widget of the bell-test panel that locks is enabled, by
    // its objectName, as the panel shows it.
    QMap<QString, bool> bellTestPanelEnabled()
    {
        const BellTestPanelState &state = bellTest().state();
        QMap<QString, bool> enabled;
        const QList<QPair<Bell, QString>> rows{{Bell::Student, "studentBell"},
                                               {Bell::Teacher, "teacherBell"},
                                               {Bell::Exit, "exitBell"}};
        for (const auto &[bell, prefix] : rows) {
            enabled[prefix + "PlayButton"] = state.row(bell).playEnabled;
            enabled[prefix + "StopButton"] = state.row(bell).stopEnabled;
            enabled[prefix + "VolumeSlider"] = state.row(bell).volumeEnabled;
        }
        enabled["goToBreakMusicButton"] = state.goToBreakMusicEnabled;
        // The break-music box follows the state the break schedule publishes.
        enabled["breakMusicStopButton"] = schedule().boxState().stopEnabled;
        enabled["breakMusicVolumeSlider"] = schedule().boxState().volumeEnabled;
        return enabled;
    }
    // One of them; a name the panel does not have ends the test.
    bool bellTestEnabled(const QString &name)
    {
        const QMap<QString, bool> enabled = bellTestPanelEnabled();
        if (!enabled.contains(name))
            qFatal("no widget %s on the bell-test panel", qPrintable(name));
        return enabled.value(name);
    }

    // A settings column as it stands in the file, read through a store of its own.
    QString storedSetting(const QString &column) const
    {
        Store other(folder.path());
        other.openStore();
        return other.setting(column);
    }

    // Files a player opened, by file name, in order.
    static QStringList opens(const FakeMediaPlayer &player)
    {
        QStringList out;
        for (const auto &e : player.log) {
            if (e.what == QLatin1String("open"))
                out << QFileInfo(e.file).fileName();
        }
        return out;
    }
    // Files the player opened since t0, as "<ms after t0> <file name>". A bell
    // of a minute is opened ArmLeadMs before it, to start on its boundary.
    static QStringList opensSince(const FakeMediaPlayer &player, const QDateTime &t0)
    {
        QStringList out;
        for (const auto &e : player.log) {
            if (e.what == QLatin1String("open") && e.when >= t0)
                out << QStringLiteral("%1 %2")
                           .arg(t0.msecsTo(e.when))
                           .arg(QFileInfo(e.file).fileName());
        }
        return out;
    }
    // The player's events as "<ms after t0> <what> <file name>".
    static QStringList events(const FakeMediaPlayer &player, const QDateTime &t0)
    {
        QStringList out;
        for (const auto &e : player.log)
            out << QStringLiteral("%1 %2 %3")
                       .arg(t0.msecsTo(e.when))
                       .arg(e.what, QFileInfo(e.file).fileName());
        return out;
    }

    TempFolder folder;
    bool databaseReady = false;
    FakeClock clock;
    FakeMessages messages;
    FakeFileDialogs dialogs;
    FakeMediaPlayer bellPlayer;
    FakeMediaPlayer musicPlayer;
    RecordingMixer mixer;
    std::unique_ptr<IWallAlarm> wallAlarm;
    // What hears gunsaat.mdb change; none unless a test sets one before build().
    IFileWatch *storeFileWatch = nullptr;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Shell> shell;
};
