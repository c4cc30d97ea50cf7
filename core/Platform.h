#pragma once

#include <QString>

#include <memory>

class IClock;
class ITimerFactory;
class IMessages;
class IFileDialogs;
class IMediaPlayer;
class IMixer;
class IDesktopFolders;
class IClockStatus;
class IFileWatch;
class ISoundProbe;
class IWallAlarm;

// Every outside thing the program touches, passed in by main() or by a test.
struct Platform
{
    QString folder; // the data folder: gunsaat.mdb, muzikler/ and the log lie here
    const IClock &clock;
    ITimerFactory &timers;
    IMessages &messages;
    IFileDialogs &fileDialogs;
    IMediaPlayer &bellPlayer;  // m_bellPlayer: bells, announcements, ceremonies
    IMediaPlayer &musicPlayer; // m_musicPlayer: break music
    IMixer &mixer;             // the master output volume
    // The desktop's folders for autostart and launchers, and the running
    // executable; without them the system menu entries do nothing.
    const IDesktopFolders *desktopFolders = nullptr;
    QString executable;
    // What reads the day's sounds ahead of their bells and asks for the sound
    // output, and what says whether the clock is synchronised; without both
    // nothing is checked.
    std::shared_ptr<ISoundProbe> soundProbe;
    const IClockStatus *clockStatus = nullptr;
    // When given, the clock tick sleeps on this alarm until the next thing is
    // due; without it, it ticks every second.
    IWallAlarm *wallAlarm = nullptr;
    // Watches the day's sound files, so that one deleted or put back is
    // checked again at once; without it, at the next check.
    IFileWatch *soundFileWatch = nullptr;
    // What hears gunsaat.mdb change under the program; without it, a change
    // is found at the store's next read or write.
    IFileWatch *storeFileWatch = nullptr;
};
