#pragma once

#include "core/Bell.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class BellLog;
class BreakMusic;
class BreakSchedule;
class ClockTick;
class IMediaPlayer;
class IMessages;
class ITimer;
class ITimerFactory;
class MasterVolume;
class Store;

// The bell dispatch and the four bell players. A bell plays its file on the
// bell player for its duration in seconds at its volume, counted on a
// one-second timer as the whole seconds since it started on the monotonic
// clock (a program held up for a while does not lengthen it, a clock set or a
// new time zone does not cut it); then the student and teacher bells play
// their announcement and the lesson-exit bell hands over to the break
// decision. The assembly bell plays the student file and duration
// without either. The player is also given the duration, and halts the sound
// itself when it has been heard that long, so that the sound's end is timed
// from its first sample rather than from the count's last tick.
//
// All four share one second count, which each start begins anew: a bell
// that is interrupted by another never reaches its end.
//
// A bell must be heard on its minute's boundary, not when the dispatch gets
// round to it. So in the last seconds of a minute the bell that the coming
// minute will ring is worked out with the dispatch's own rules and prepared
// on the player, and shortly before the boundary it is armed: opened and set
// to start on the boundary itself. Everything else of its start still
// happens in the dispatch, which takes the armed sound over; when the
// dispatch rings something else, or nothing, the armed sound is ended.
//
// A sound counts as started when the player says it was heard. A start line
// in the bell log says "ok" only then; a failure the player reports instead
// goes into that line and is shown once, and a sound that ends, is stopped or
// is replaced before either says so in its line. A sound heard after its
// output came back gets a line of its own. A bell's end line comes with the
// end of its count, also when another bell or a ceremony cuts it short; an
// announcement's when its sound ends or is cut short.
//
// The master volume of an armed bell is wished for its boundary, so that the
// break music keeps its loudness until the bell takes over.
//
// The engine knows no controls: it reports what happens through its signals
// and keeps the bell volumes as plain state; the bell-test panel shows both.
class BellEngine : public QObject
{
    Q_OBJECT
public:
    using Bell = ::Bell;
    static constexpr auto RingingBells = ::RingingBells;
    // From this second of a minute on, the coming minute's bell is prepared.
    static constexpr int PrepareFromSecond = 55;
    // How long before the boundary the bell's sound is handed to the player:
    // enough for the open, however busy the machine.
    static constexpr int ArmLeadMs = 200;

    BellEngine(Store &store, const ClockTick &clockTick, ITimerFactory &timers,
               IMediaPlayer &bellPlayer, MasterVolume &masterVolume, BreakMusic &breakMusic,
               BreakSchedule &breakSchedule, IMessages &messages, const QString &folder,
               QObject *parent = nullptr);
    ~BellEngine() override;

    // The dispatch: runs once for every new minute text and starts the bell
    // of every slot of today's row that holds that minute, in a fixed order,
    // so that the last one started is the one heard.
    void dispatchBells();

    // Every clock tick: in the last seconds of a minute, the coming minute's
    // bell is prepared and its arming aimed at the boundary less ArmLeadMs.
    void lookAhead(const QDateTime &now);
    // Decides the coming minute's bell again and arms it: open, and play,
    // volume and unmuting all at the boundary.
    void armBell();
    // The armed sound, if any, is stopped and forgotten (the broadcast was
    // stopped, or a ceremony takes the player). A bell only prepared is
    // decided again when its arming comes.
    void cancelArmedBell();
    // Today's row changed: the coming minute's bell is decided again.
    void reconsiderComingBell();
    // Whether a sound stands armed on the player for the coming minute.
    bool isBellArmed() const { return m_comingBell && m_comingBell->armed; }

    // A failure the bell player reports after open() or play() returned:
    // reported without waiting and written to the bell log. The player tells
    // the kind by isOpen(): a lost output keeps the file open (the player
    // keeps trying), a file that fails is closed.
    void playerFailed(const QString &text);
    // The bell player says the sound it was last given reached the output.
    void playerStarted();
    // The bell player says its sound played to its end: an announcement's
    // end is logged.
    void playerFinished();

    // Starts a bell, by its button or by the dispatch: it plays its file for
    // its duration and counts its seconds. The assembly bell leaves the break
    // music playing and rings at the number in the student volume box; a
    // text there that is not a whole number fails its start (and throws).
    void startBell(Bell bell);
    // Stopped by hand; the student stop also ends an assembly bell, and no
    // break music follows a stopped exit bell.
    void stopBell(Bell bell);

    // The volume of a ringing bell in percent. Set by the program, a value
    // outside 0..100 is ignored and the volume stays.
    int bellVolume(Bell bell) const;
    void setBellVolume(Bell bell, int percent);
    // The user chose a bell's volume on its slider: kept, reported as chosen
    // (the bell sound page follows), and the master volume set to it.
    void applyBellVolume(Bell bell, int percent);
    // The assembly bell rings at the number in the student volume box, as
    // typed there; a text that is not a whole number fails its start.
    void setAssemblyVolumeText(const QString &text) { m_assemblyVolumeText = text; }

    int bellSecondCounter() const { return m_bellSecondCounter; }
    // The minute at which the latest lesson-exit bell started.
    QString exitBellMinute() const { return m_exitBellMinute; }
    bool isCounting(Bell bell) const;
    // Switches the bell's second count off (a ceremony takes the player over):
    // a bell counting ends, cut short, and so does an announcement playing.
    void stopBellTimers();
    // While held, a lesson-exit bell that ends starts no break music (the
    // broadcast is stopped, but a bell already ringing plays to its end).
    void setBreakMusicHeld(bool held) { m_breakMusicHeld = held; }

    // Where each start, end and failure is recorded; none by default.
    void setLog(BellLog *log) { m_log = log; }

signals:
    // A bell is about to be armed on the player for its minute: from now on
    // the player is the bells' (a ceremony on it ends).
    void armingBell();
    // A bell began: its buttons and the sliders of the others lock.
    void bellStarted(BellEngine::Bell bell);
    // A bell reached its duration; its announcement has been started.
    void bellEnded(BellEngine::Bell bell);
    // A bell was stopped by hand.
    void bellStopped(BellEngine::Bell bell);
    // A bell's volume changed, by the program or by the user.
    void bellVolumeChanged(BellEngine::Bell bell, int percent);
    // The user chose a bell's volume on its slider.
    void bellVolumeChosen(BellEngine::Bell bell, int percent);

private:
    // What a minute will ring, by the dispatch's rules; the file resolved.
    struct PlannedBell
    {
        Bell bell;
        QString file;
    };
    std::optional<PlannedBell> plannedBell(const QString &minute) const;
    // The bell of the coming minute, prepared and perhaps armed.
    struct ComingBell
    {
        QString minute;
        Bell bell;
        QString file;
        qint64 boundaryMs = 0;
        bool armed = false;
    };
    // Forgets the coming bell; an armed sound still on the player is ended.
    void dropComingBell();
    // Whether the armed sound is this bell of the minute being dispatched.
    bool isArmedFor(Bell bell, const QString &file) const;
    // Resets the second count, notes the bell and switches its timer on.
    void startCount(Bell bell);
    // After a bell's sound started: what follows it is made ready.
    void prepareFollowUp(Bell bell);

    // The student, teacher and exit bells; the assembly bell.
    void ringBell(Bell bell);
    void ringAssemblyBell();
    // Opens and plays the file set on the player, for at most the length
    // given (0: to its end); returns the error's text, empty when it plays.
    QString openAndPlay(qint64 playLengthMs);
    // How long a bell's sound is heard: its duration, timed by the player
    // from the sound's first sample, so that the cut does not wait for the
    // second count; 0 when the duration is not a number.
    qint64 soundLengthMs(Bell bell) const;
    // Gives the player a bell's file at its volume, or takes the armed sound over.
    void playBell(Bell bell, const QString &file, int volume);

    // The sound the engine last gave the bell player, and what the player
    // has said of it.
    struct Sound
    {
        enum class Heard
        {
            NotYet,
            Yes,
            // Failed after open() returned; its start line is written.
            Failed
        };
        QString name; // "exit bell", "student bell announcement"
        QString slot; // for the log; empty while armed
        QString file;
        // A bell's own sound, not its announcement.
        bool isBell = true;
        // Armed for the coming minute: nothing is logged or shown for it
        // before the dispatch takes it over.
        bool armed = false;
        Heard heard = Heard::NotYet;
        // Heard at some time, whatever became of it since.
        bool heardOnce = false;
        QString failure;
    };
    // What took the player from a sound, for its lines: a sound never heard
    // says so in its start line, an announcement heard in its end line.
    enum class Cut
    {
        BellEnded,
        Replaced,
        StoppedByHand,
        Ceremony,
    };
    // The slot a line of the bell now counting names.
    QString logSlot() const;
    // Hands the player's sound over to a new one; one not yet heard says so
    // in its start line, an announcement heard in its end line.
    void giveSound(const Sound &sound);
    // A sound not yet heard logs its start with why it never was, an
    // announcement heard its end; the sound is forgotten (an armed one is
    // left alone).
    void settleSound(Cut cut);
    void logSound(const QString &what, const QString &outcome);
    // The armed sound is gone: its timed volume too.
    void forgetArmedSound();
    void record(const QString &what, Bell bell, const QString &file,
                const QString &outcome = QStringLiteral("ok"));
    void countSecond();
    void endBell(Bell bell);

    Store &m_store;
    const ClockTick &m_clockTick;
    IMediaPlayer &m_bellPlayer;
    MasterVolume &m_masterVolume;
    BreakMusic &m_breakMusic;
    BreakSchedule &m_breakSchedule;
    IMessages &m_messages;
    QString m_folder;
    // The second count of the bell started last (m_lastBell). One count for
    // all bells: a bell that is interrupted by another never reaches its end.
    std::unique_ptr<ITimer> m_bellTimer;
    std::unique_ptr<ITimer> m_armTimer;
    std::optional<ComingBell> m_comingBell;
    std::array<int, 3> m_bellVolumes{0, 0, 0};
    QString m_assemblyVolumeText;
    QString m_exitBellMinute;
    BellLog *m_log = nullptr;
    // The slot column being dispatched; empty for a bell started by hand.
    QString m_dispatchedSlot;
    // The slot of the bell now counting, for its end in the log.
    QString m_countingSlot;
    // Set while the dispatch starts a bell that a later one of the same
    // minute replaces at once: its start leaves the player alone.
    bool m_replacedAtOnce = false;
    // The bell now counting was replaced at once in its minute: its start
    // line says so, and it has no end line.
    bool m_countReplacedAtOnce = false;
    std::optional<Sound> m_sound;
    // Whether the sound of the bell now counting has been heard, for its end.
    bool m_ringingHeard = false;
    // The bell started last, its file and when, for its count, end and failures.
    std::optional<Bell> m_lastBell;
    QString m_ringingFile;
    // On the monotonic clock.
    qint64 m_bellStartedAt = 0;
    int m_bellSecondCounter = 0;
    bool m_durationErrorShown = false;
    bool m_breakMusicHeld = false;
};
