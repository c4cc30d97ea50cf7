#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class BellPlayerOwner;
class IMediaPlayer;
class IMessages;
class ITimer;
class ITimerFactory;
class MasterVolume;
class Store;

enum class CeremonyKind
{
    Anthem,
    SilenceThenAnthem, // the moment of silence, then the anthem
    Siren,
};

inline constexpr std::array<CeremonyKind, 3> CeremonyKinds{
    CeremonyKind::Anthem, CeremonyKind::SilenceThenAnthem, CeremonyKind::Siren};

// What the nine picture buttons of the three ceremony boxes show. Each box
// has a start button, a stop button at the same place (shown instead of the
// start button while its ceremony runs) and a stop button beside it, always
// in sight. As laid out, before the start-up load, every one of them works.
struct CeremonyButtons
{
    struct Box
    {
        bool startShown = true;
        bool startEnabled = true;
        bool stopShown = true;
        bool stopEnabled = true;
        bool sideStopEnabled = true;

        bool operator==(const Box &) const = default;
    };

    std::array<Box, 3> boxes; // by CeremonyKind

    Box &box(CeremonyKind kind) { return boxes[static_cast<int>(kind)]; }
    const Box &box(CeremonyKind kind) const { return boxes[static_cast<int>(kind)]; }

    bool operator==(const CeremonyButtons &) const = default;
};

// The three ceremonies played by hand on the bell player: the anthem, the
// moment of silence followed by the anthem, and the siren. While one runs a
// panel over the right-hand area shows its status, the pictures, a clickable
// progress bar, pause, resume and "Bitir".
//
// At most one ceremony runs; it plays at the main page's volume. When its
// sound has played to its end the player says so: the silence gives way to
// the anthem, any other sound brings back the idle layout. A one-second tick
// moves the progress bar while a ceremony runs. A bell that starts during a
// ceremony, or is armed on the player for its minute, takes the player over
// and so ends the ceremony.
class Ceremonies : public QObject
{
    Q_OBJECT
public:
    Ceremonies(Store &store, ITimerFactory &timers, IMediaPlayer &bellPlayer,
               MasterVolume &masterVolume, BellPlayerOwner &bellPlayerOwner, IMessages &messages,
               const QString &folder, QObject *parent = nullptr);
    ~Ceremonies() override;

    // Start-up load: the beside stop buttons disabled, the stop buttons at
    // the start buttons' places hidden.
    void loadIdleButtons();

    // The sound files of the silence and the siren, in the program's folder.
    QString silenceFile() const;
    QString sirenFile() const;

    static QString statusText(CeremonyKind kind);
    static QString pauseCaption(CeremonyKind kind);
    // The message shown when a ceremony's file cannot be played.
    static QString failureMessage(CeremonyKind kind);
    static QString anthemFailureMessage();

    // The volume a ceremony's sound starts at, in percent: the main page's.
    int volume() const { return m_volume; }
    void setVolume(int percent) { m_volume = percent; }

    void start(CeremonyKind kind);
    void startAnthem() { start(CeremonyKind::Anthem); }
    void startSilence() { start(CeremonyKind::SilenceThenAnthem); }
    void startSiren() { start(CeremonyKind::Siren); }
    // By either stop picture button of a box. Every stop ends whatever runs.
    void stop();
    void stopAnthem() { stop(); }
    void stopSilence() { stop(); }
    void stopSiren() { stop(); }
    // "Bitir": a stop that also enables the pause button.
    void finish();
    void finishAnthem() { finish(); }
    void finishSilence() { finish(); }
    void finishSiren() { finish(); }

    // What a running ceremony waits for.
    enum class Phase
    {
        Idle,
        // The silence plays; at its end the anthem follows.
        Silence,
        // The ceremony's last sound plays; at its end the idle layout returns.
        LastSound,
    };
    Phase phase() const { return m_phase; }

    // The progress tick: the bar follows the player. While the player is
    // still loading the sound it waits.
    void showCeremonyProgress();

    // A click on the progress bar: plays from the chosen position.
    void seekCeremony(qint64 positionMs);
    // The pause button only ever pauses: it is disabled by its own click.
    void pauseCeremony();
    void resumeCeremony();

    // The ceremony running, if any.
    std::optional<CeremonyKind> running() const { return m_running; }
    // The panel's caption: what is playing now.
    QString status() const { return m_status; }
    bool isPauseEnabled() const { return m_pauseEnabled; }
    // The progress bar: the position within 0..length, in milliseconds.
    qint64 progressPosition() const { return m_progressPosition; }
    qint64 progressLength() const { return m_progressLength; }
    const CeremonyButtons &buttons() const { return m_buttons; }

    bool isProgressTickActive() const;

signals:
    // A ceremony began: the menu bar and the bell-test panel lock until ended().
    void started(CeremonyKind kind);
    // The ceremony is over (or could not start) and the idle layout shown.
    void ended();
    void runningChanged(bool running);
    void statusChanged(const QString &text);
    void pauseEnabledChanged(bool enabled);
    void progressChanged(qint64 positionMs, qint64 lengthMs);
    void buttonsChanged(const CeremonyButtons &buttons);

private:
    void showRunning(CeremonyKind kind);
    void showIdle();
    void setButtons(const CeremonyButtons &buttons);
    void setStatus(const QString &text);
    void setPauseEnabled(bool enabled);
    // A range of 0..length keeps the position within it.
    void setProgressLength(qint64 lengthMs);
    void setProgressPosition(qint64 positionMs);
    // The idle layout, nothing waited for, the player the bells' again.
    void endCeremony();
    void stopFollowing();
    bool openAndPlay(const QString &path);
    // afterStart: the failure comes after the start had returned, so the
    // message must not wait for OK.
    void failToStart(const QString &message, bool afterStart = false);
    // The sound on the player played to its end.
    void soundFinished();
    void endNaturally();
    void startAnthemAfterSilence();
    // The bell player failed after the ceremony's sound was opened or played:
    // the ceremony ends as one that cannot start, its message shown once
    // without waiting.
    void playerFailed();
    void cutByBell();
    QString anthemFile() const;

    Store &m_store;
    IMediaPlayer &m_bellPlayer;
    MasterVolume &m_masterVolume;
    BellPlayerOwner &m_bellPlayerOwner;
    IMessages &m_messages;
    QString m_folder;

    std::unique_ptr<ITimer> m_ceremonyProgressPoll;
    Phase m_phase = Phase::Idle;

    std::optional<CeremonyKind> m_running;
    int m_volume = 0;
    QString m_status;
    bool m_pauseEnabled = true;
    qint64 m_progressPosition = 0;
    qint64 m_progressLength = 100; // as laid out, before a ceremony has played
    CeremonyButtons m_buttons;
};
