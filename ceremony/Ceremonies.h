#pragma once

#include "core/ControlModel.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class BellEngine;
class BellTestControls;
class BreakMusic;
class IMediaPlayer;
class IMessages;
class ITimer;
class ITimerFactory;
class MasterVolume;
class StartupLoad;
class Store;

enum class CeremonyKind
{
    Anthem,
    SilenceThenAnthem, // the moment of silence, then the anthem
    Siren,
};

// The three ceremonies played by hand on the bell player: the anthem, the
// moment of silence followed by the anthem, and the siren. Each box of the
// left column has a start button, a stop button at the same place (shown
// instead of the start button while its ceremony runs) and a stop button
// beside it; the ceremony panel shows the status, the pictures, a clickable
// progress bar, pause, resume and one "Bitir" per ceremony.
//
// At most one ceremony runs; it plays at the main-page volume and keeps the
// menu bar and the bell-test buttons locked until it ends. Three one-second
// polls follow it: the end poll (back to idle when the sound has reached
// its end), the silence poll (the anthem after the silence) and the
// progress poll. A bell that starts during a ceremony takes the player over
// and so ends the ceremony.
class Ceremonies : public QObject
{
    Q_OBJECT
public:
    // ceremonyPanel: the panel over the right-hand area, shown while a
    // ceremony runs. mainVolumeSlider: the volume the ceremonies play at.
    Ceremonies(ControlModel &controls, Store &store, ITimerFactory &timers,
               IMediaPlayer &bellPlayer, MasterVolume &masterVolume, BreakMusic &breakMusic,
               BellEngine &bellEngine, BellTestControls &bellTest, IMessages &messages,
               const QString &folder, const Control &ceremonyPanel, const Control &mainVolumeSlider,
               QObject *parent = nullptr);
    ~Ceremonies() override;

    // Start-up load: the beside stop buttons disabled, the stop buttons at
    // the start buttons' places hidden.
    void registerStartupSteps(StartupLoad &load);

    // The sound files of the silence and the siren, in the program's folder.
    QString silenceFile() const;
    QString sirenFile() const;

    static QString statusText(CeremonyKind kind);
    static QString pauseCaption(CeremonyKind kind);
    // The message shown when a ceremony's file cannot be played.
    static QString failureMessage(CeremonyKind kind);
    static QString anthemFailureMessage();

    void startAnthem();
    void startSilence();
    void startSiren();
    // By either stop picture button of the box.
    void stopAnthem();
    void stopSilence();
    void stopSiren();
    // "Bitir": a stop that also enables the pause button.
    void finishAnthem();
    void finishSilence();
    void finishSiren();

    // The polls' ticks. While the player is still loading the sound they wait.
    void checkCeremonyEnd();
    void checkSilenceEnd();
    void showCeremonyProgress();

    // The bell player failed after the ceremony's sound was opened or played:
    // the ceremony ends as one that cannot start, its message shown once
    // without waiting.
    void playerFailed(const QString &text);

    // A click on the progress bar: plays from the bar's position.
    void seekCeremony();
    // The pause button only ever pauses: it is disabled by its own click.
    void pauseCeremony();
    void resumeCeremony();

    // The ceremony running, if any.
    std::optional<CeremonyKind> running() const { return m_running; }
    bool isEndPollActive() const;
    bool isSilencePollActive() const;
    bool isProgressPollActive() const;

    struct Box
    {
        Control startButton;
        Control stopButton;     // same place as the start button
        Control sideStopButton; // beside it
        Control finishButton;   // "Bitir" on the panel
    };
    const Box &box(CeremonyKind kind) const;
    const Control &progressBar() const { return m_progressBar; }
    const Control &pauseButton() const { return m_pauseButton; }
    const Control &resumeButton() const { return m_resumeButton; }
    const Control &anthemScoreImage() const { return m_anthemScoreImage; }
    const Control &sirenSignLeftImage() const { return m_sirenSignLeftImage; }
    const Control &sirenSignRightImage() const { return m_sirenSignRightImage; }

signals:
    // A ceremony began: the menu bar locks until ended().
    void started(CeremonyKind kind);
    // The ceremony is over (or could not start) and the idle layout shown.
    void ended();

private:
    void declareControls();
    void start(CeremonyKind kind);
    // Every stop ends whatever runs: no poll may outlive its ceremony.
    void stopByHand();
    void finishByHand();
    void showRunning(CeremonyKind kind);
    void showIdle();
    // The idle layout, no poll, the bell-test panel and the menu bar free.
    void endCeremony();
    void stopPolls();
    bool openAndPlay(const QString &path);
    void failToStart(const QString &message, bool fromPoll = false);
    void cutByBell();
    int mainVolume() const;

    ControlModel &m_controls;
    Store &m_store;
    IMediaPlayer &m_bellPlayer;
    MasterVolume &m_masterVolume;
    BreakMusic &m_breakMusic;
    BellEngine &m_bellEngine;
    BellTestControls &m_bellTest;
    IMessages &m_messages;
    QString m_folder;
    Control m_ceremonyPanel;
    Control m_mainVolumeSlider;

    std::unique_ptr<ITimer> m_ceremonyEndPoll;
    std::unique_ptr<ITimer> m_silenceEndPoll;
    std::unique_ptr<ITimer> m_ceremonyProgressPoll;
    std::optional<CeremonyKind> m_running;

    Box m_anthemBox;
    Box m_silenceBox;
    Box m_sirenBox;
    Control m_progressBar;
    Control m_pauseButton;
    Control m_resumeButton;
    Control m_anthemScoreImage;
    Control m_sirenSignLeftImage;
    Control m_sirenSignRightImage;
};
