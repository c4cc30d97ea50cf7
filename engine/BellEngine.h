#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <memory>

class BreakMusic;
class ClockTick;
class ControlModel;
class IMediaPlayer;
class IMessages;
class ITimer;
class ITimerFactory;
class StartupLoad;
class Store;
class TssVolumeController;

// The bell dispatch and the four bell players. A bell plays its file on the
// bell player for its duration in seconds at its volume, counted by its own
// one-second timer from the moment it starts; then the student and teacher
// bells play their announcement and the lesson-exit bell hands over to the
// break decision (the hidden operation Button4). The assembly bell (Button3)
// plays the student file and duration without either.
//
// All four share one second counter, and each start switches the other
// timers off: a bell that is interrupted by another never reaches its end.
class BellEngine : public QObject
{
    Q_OBJECT
public:
    enum class Bell
    {
        Student,
        Teacher,
        Exit,
        Assembly
    };

    BellEngine(ControlModel &controls, Store &store, const ClockTick &clockTick,
               ITimerFactory &timers, IMediaPlayer &bellPlayer, TssVolumeController &volume,
               BreakMusic &music, IMessages &messages, const QString &folder,
               QObject *parent = nullptr);
    ~BellEngine() override;

    // Start-up load: the bell information lines.
    void registerStartupSteps(StartupLoad &load);

    // A bell's information line: the file name, five blanks, the duration, " sn ".
    static QString infoLine(const QString &path, const QString &duration);

    // The dispatch: runs once for every new minute text and starts the bell
    // of every slot of today's row that holds that minute, in a fixed order,
    // so that the last one started is the one heard.
    void Edit10Change();

    // Start operations.
    void JvXPButton18Click(); // student entry
    void JvXPButton20Click(); // teacher entry
    void JvXPButton23Click(); // lesson exit
    void Button3Click();      // assembly

    // Second counts.
    void Timer3Timer();
    void Timer4Timer();
    void Timer5Timer();
    void Timer6Timer();

    // Stop buttons; the student one also ends an assembly bell.
    void JvXPButton19Click();
    void JvXPButton22Click();
    void JvXPButton24Click();

    // The bell volume sliders, moved by the user.
    void JvTracker3ChangedValue();
    void JvTracker4ChangedValue();
    void JvTracker5ChangedValue();

    int bellSecondCounter() const { return m_counter; }
    // The minute at which the latest lesson-exit bell started (Label3).
    QString exitBellMinute() const;
    bool isCounting(Bell bell) const;
    // Switches the four bell timers off (a ceremony takes the player over).
    void stopBellTimers();

private:
    struct BellInfo;
    static const BellInfo &info(Bell bell);
    ITimer &timer(Bell bell) const;

    void startBell(Bell bell);
    void switchTimerOn(Bell bell);
    void openAndPlay();
    void tick(Bell bell);
    void endBell(Bell bell);
    void stopByHand(Bell bell);
    void enableSlidersAfter(Bell bell);
    void showIdleButtons(bool withMusicButton);
    void moveSlider(Bell bell);

    ControlModel &m_controls;
    Store &m_store;
    const ClockTick &m_clockTick;
    IMediaPlayer &m_player;
    TssVolumeController &m_volume;
    BreakMusic &m_music;
    IMessages &m_messages;
    QString m_folder;
    std::array<std::unique_ptr<ITimer>, 4> m_timers;
    int m_counter = 0; // BellSecondCounter
    bool m_durationErrorShown = false;
};
