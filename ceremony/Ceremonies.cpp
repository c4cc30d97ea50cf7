#include "ceremony/Ceremonies.h"

#include "audio/IMediaPlayer.h"
#include "audio/MasterVolume.h"
#include "core/Errors.h"
#include "core/Guard.h"
#include "core/IClock.h"
#include "core/IMessages.h"
#include "core/StartupLoad.h"
#include "engine/BellEngine.h"
#include "engine/BellTestControls.h"
#include "music/BreakMusic.h"
#include "store/Store.h"
#include "system/ProgramFiles.h"

#include <QDir>

namespace {

const QString AnthemColumn = QStringLiteral("istmars");
const QString AnthemPlaying = QStringLiteral("İstiklal Marşı Çalıyor");

ControlState withText(const QString &text)
{
    ControlState s;
    s.text = text;
    return s;
}

ControlState hidden()
{
    ControlState s;
    s.visible = false;
    return s;
}

} // namespace

Ceremonies::Ceremonies(ControlModel &controls, Store &store, ITimerFactory &timers,
                       IMediaPlayer &bellPlayer, MasterVolume &masterVolume, BreakMusic &breakMusic,
                       BellEngine &bellEngine, BellTestControls &bellTest, IMessages &messages,
                       const QString &folder, const Control &ceremonyPanel,
                       const Control &mainVolumeSlider, QObject *parent)
    : QObject(parent), m_controls(controls), m_store(store), m_bellPlayer(bellPlayer),
      m_masterVolume(masterVolume), m_breakMusic(breakMusic), m_bellEngine(bellEngine),
      m_bellTest(bellTest), m_messages(messages), m_folder(folder), m_ceremonyPanel(ceremonyPanel),
      m_mainVolumeSlider(mainVolumeSlider),
      m_ceremonyEndPoll(timers.createTimer(TimerKind::Interval, 1000)),
      m_silenceEndPoll(timers.createTimer(TimerKind::Interval, 1000)),
      m_ceremonyProgressPoll(timers.createTimer(TimerKind::Interval, 1000))
{
    declareControls();

    const auto guarded = [this](void (Ceremonies::*tick)()) {
        return [this, tick] { runReported(m_messages, [this, tick] { (this->*tick)(); }); };
    };
    connect(m_ceremonyEndPoll.get(), &ITimer::timeout, this,
            guarded(&Ceremonies::checkCeremonyEnd));
    connect(m_silenceEndPoll.get(), &ITimer::timeout, this, guarded(&Ceremonies::checkSilenceEnd));
    connect(m_ceremonyProgressPoll.get(), &ITimer::timeout, this,
            guarded(&Ceremonies::showCeremonyProgress));
    connect(&bellEngine, &BellEngine::bellStarted, this, [this] { cutByBell(); });
}

Ceremonies::~Ceremonies() = default;

void Ceremonies::declareControls()
{
    ControlModel &c = m_controls;
    m_anthemBox = {
        c.declare(QStringLiteral("anthemStartButton")),
        c.declare(QStringLiteral("anthemStopButton")),
        c.declare(QStringLiteral("anthemSideStopButton")),
        c.declare(QStringLiteral("anthemFinishButton"), withText(QStringLiteral("Bitir")))};
    m_silenceBox = {
        c.declare(QStringLiteral("silenceStartButton")),
        c.declare(QStringLiteral("silenceStopButton")),
        c.declare(QStringLiteral("silenceSideStopButton")),
        c.declare(QStringLiteral("silenceFinishButton"), withText(QStringLiteral("Bitir")))};
    m_sirenBox = {
        c.declare(QStringLiteral("sirenStartButton")), c.declare(QStringLiteral("sirenStopButton")),
        c.declare(QStringLiteral("sirenSideStopButton")),
        c.declare(QStringLiteral("sirenFinishButton"), withText(QStringLiteral("Bitir")))};
    m_progressBar = c.declare(QStringLiteral("ceremonyProgressBar"));
    m_pauseButton = c.declare(QStringLiteral("ceremonyPauseButton"),
                              withText(pauseCaption(CeremonyKind::Anthem)));
    m_resumeButton =
        c.declare(QStringLiteral("ceremonyResumeButton"), withText(QStringLiteral("Devam Ettir")));
    m_anthemScoreImage = c.declare(QStringLiteral("anthemScoreImage"));
    m_sirenSignLeftImage = c.declare(QStringLiteral("sirenSignLeftImage"), hidden());
    m_sirenSignRightImage = c.declare(QStringLiteral("sirenSignRightImage"), hidden());

    const auto on = [this](const Control &control, void (Ceremonies::*operation)()) {
        m_controls.onClick(control, [this, operation] { (this->*operation)(); });
    };
    on(m_anthemBox.startButton, &Ceremonies::startAnthem);
    on(m_silenceBox.startButton, &Ceremonies::startSilence);
    on(m_sirenBox.startButton, &Ceremonies::startSiren);
    on(m_anthemBox.stopButton, &Ceremonies::stopAnthem);
    on(m_anthemBox.sideStopButton, &Ceremonies::stopAnthem);
    on(m_silenceBox.stopButton, &Ceremonies::stopSilence);
    on(m_silenceBox.sideStopButton, &Ceremonies::stopSilence);
    on(m_sirenBox.stopButton, &Ceremonies::stopSiren);
    on(m_sirenBox.sideStopButton, &Ceremonies::stopSiren);
    on(m_anthemBox.finishButton, &Ceremonies::finishAnthem);
    on(m_silenceBox.finishButton, &Ceremonies::finishSilence);
    on(m_sirenBox.finishButton, &Ceremonies::finishSiren);
    on(m_progressBar, &Ceremonies::seekCeremony);
    on(m_pauseButton, &Ceremonies::pauseCeremony);
    on(m_resumeButton, &Ceremonies::resumeCeremony);
}

void Ceremonies::registerStartupSteps(StartupLoad &load)
{
    load.addStep(4, QStringLiteral("ceremony stop buttons"), [this] {
        for (CeremonyKind kind :
             {CeremonyKind::Anthem, CeremonyKind::SilenceThenAnthem, CeremonyKind::Siren}) {
            m_controls.setEnabled(box(kind).sideStopButton, false);
            m_controls.setVisible(box(kind).stopButton, false);
        }
    });
}

const Ceremonies::Box &Ceremonies::box(CeremonyKind kind) const
{
    switch (kind) {
    case CeremonyKind::SilenceThenAnthem:
        return m_silenceBox;
    case CeremonyKind::Siren:
        return m_sirenBox;
    case CeremonyKind::Anthem:
        break;
    }
    return m_anthemBox;
}

QString Ceremonies::silenceFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("muzikler/saygidurusu.mp3"));
}

QString Ceremonies::sirenFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("muzikler/siren.mp3"));
}

QString Ceremonies::statusText(CeremonyKind kind)
{
    switch (kind) {
    case CeremonyKind::SilenceThenAnthem:
        return QStringLiteral("Saygı Duruşu Çalıyor");
    case CeremonyKind::Siren:
        return QStringLiteral("Siren Çalıyor");
    case CeremonyKind::Anthem:
        break;
    }
    return AnthemPlaying;
}

QString Ceremonies::pauseCaption(CeremonyKind kind)
{
    return kind == CeremonyKind::Siren ? QStringLiteral("Sireni Durdur")
                                       : QStringLiteral("Marşı Durdur");
}

QString Ceremonies::anthemFailureMessage()
{
    // Two lines, parted by a carriage return.
    return QStringLiteral("Lütfen dosya yolunu doğrulayınız\r"
                          "Müzikler/Müzik Seçimi menüsünden Marşı seçiniz");
}

QString Ceremonies::failureMessage(CeremonyKind kind)
{
    switch (kind) {
    case CeremonyKind::SilenceThenAnthem:
        return QStringLiteral(
            "Lütfen Program kılasöründe muzikler/saygidurusu dosyasının olduğundan emin olunuz.");
    case CeremonyKind::Siren:
        return QStringLiteral(
            "Lütfen Program kılasöründe muzikler/siren dosyasının olduğundan emin olunuz.");
    case CeremonyKind::Anthem:
        break;
    }
    return anthemFailureMessage();
}

bool Ceremonies::isEndPollActive() const
{
    return m_ceremonyEndPoll->isActive();
}

bool Ceremonies::isSilencePollActive() const
{
    return m_silenceEndPoll->isActive();
}

bool Ceremonies::isProgressPollActive() const
{
    return m_ceremonyProgressPoll->isActive();
}

int Ceremonies::mainVolume() const
{
    return m_controls.value(m_mainVolumeSlider);
}

void Ceremonies::showRunning(CeremonyKind kind)
{
    const bool siren = kind == CeremonyKind::Siren;
    m_controls.setText(m_ceremonyPanel, statusText(kind));
    m_controls.setVisible(m_anthemScoreImage, !siren);
    m_controls.setVisible(m_sirenSignLeftImage, siren);
    m_controls.setVisible(m_sirenSignRightImage, siren);
    m_controls.setVisible(m_ceremonyPanel, true);
    m_controls.raise(m_ceremonyPanel);
    for (CeremonyKind each :
         {CeremonyKind::Anthem, CeremonyKind::SilenceThenAnthem, CeremonyKind::Siren}) {
        const Box &b = box(each);
        const bool mine = each == kind;
        m_controls.setVisible(b.finishButton, mine);
        // The other boxes' start buttons stay in sight, greyed.
        m_controls.setVisible(b.startButton, !mine);
        m_controls.setVisible(b.stopButton, mine);
        m_controls.setEnabled(b.startButton, false);
        m_controls.setEnabled(b.stopButton, mine);
        m_controls.setEnabled(b.sideStopButton, mine);
    }
    m_controls.setText(m_pauseButton, pauseCaption(kind));
}

void Ceremonies::showIdle()
{
    m_running.reset();
    m_controls.setVisible(m_ceremonyPanel, false);
    for (CeremonyKind each :
         {CeremonyKind::Anthem, CeremonyKind::SilenceThenAnthem, CeremonyKind::Siren}) {
        const Box &b = box(each);
        m_controls.setVisible(b.startButton, true);
        m_controls.setEnabled(b.startButton, true);
        m_controls.setVisible(b.stopButton, false);
        m_controls.setEnabled(b.stopButton, true);
        m_controls.setEnabled(b.sideStopButton, false);
    }
}

void Ceremonies::endCeremony()
{
    // Every poll, whatever ended the ceremony: none may outlive it.
    stopPolls();
    showIdle();
    m_bellTest.unlockAfterCeremony();
    emit ended();
}

void Ceremonies::stopPolls()
{
    m_ceremonyEndPoll->stop();
    m_silenceEndPoll->stop();
    m_ceremonyProgressPoll->stop();
}

bool Ceremonies::openAndPlay(const QString &path)
{
    m_bellPlayer.setFileName(resolveProgramFile(m_folder, path));
    setMasterVolume(m_masterVolume, mainVolume());
    m_masterVolume.setMute(false); // a mute key must not silence the anthem
    try {
        m_bellPlayer.open();
        m_bellPlayer.play();
    } catch (const VelorinError &) {
        // Nothing of a ceremony that cannot play is left on the player.
        m_bellPlayer.close();
        return false;
    }
    // A player still loading knows no length yet: the progress poll sets it.
    m_controls.setRange(m_progressBar, 0, int(m_bellPlayer.length()));
    return true;
}

void Ceremonies::start(CeremonyKind kind)
{
    showRunning(kind);
    m_breakMusic.stopBreakMusic();
    // A bell that was ringing loses its count: the ceremony takes the player.
    m_bellEngine.stopBellTimers();
    m_bellTest.lockForCeremony();
    m_bellEngine.cancelArmedBell(); // the ceremony takes the player now
    m_running = kind;
    emit started(kind);

    const QString first = kind == CeremonyKind::Anthem
                              ? m_store.setting(AnthemColumn)
                              : (kind == CeremonyKind::Siren ? sirenFile() : silenceFile());
    if (!openAndPlay(first)) {
        failToStart(failureMessage(kind));
        return;
    }
    stopPolls(); // none of an earlier ceremony may go on
    if (kind == CeremonyKind::SilenceThenAnthem)
        m_silenceEndPoll->start(); // the end poll waits for the anthem
    else
        m_ceremonyEndPoll->start();
    m_ceremonyProgressPoll->start();
}

void Ceremonies::failToStart(const QString &message, bool fromPoll)
{
    // Everything is settled before the box opens, and no poll is left to
    // show the message again. From a poll the box must not wait for OK.
    endCeremony();
    if (fromPoll)
        m_messages.report(message);
    else
        m_messages.notice(message);
}

void Ceremonies::startAnthem()
{
    start(CeremonyKind::Anthem);
}

void Ceremonies::startSilence()
{
    start(CeremonyKind::SilenceThenAnthem);
}

void Ceremonies::startSiren()
{
    start(CeremonyKind::Siren);
}

void Ceremonies::stopByHand()
{
    m_controls.setVisible(m_ceremonyPanel, false);
    if (m_bellPlayer.isOpen()) {
        m_bellPlayer.stop();
        m_bellPlayer.close();
    }
    endCeremony();
}

void Ceremonies::stopAnthem()
{
    stopByHand();
}

void Ceremonies::stopSilence()
{
    stopByHand();
}

void Ceremonies::stopSiren()
{
    stopByHand();
}

void Ceremonies::finishByHand()
{
    stopByHand();
    m_controls.setEnabled(m_pauseButton, true);
}

void Ceremonies::finishAnthem()
{
    finishByHand();
}

void Ceremonies::finishSilence()
{
    finishByHand();
}

void Ceremonies::finishSiren()
{
    finishByHand();
}

void Ceremonies::checkCeremonyEnd()
{
    if (m_bellPlayer.isLoading() || !m_bellPlayer.isOpen() ||
        m_bellPlayer.position() != m_bellPlayer.length())
        return;
    // The file stays open on the player until the next open.
    m_bellPlayer.stop();
    m_controls.setValue(m_progressBar, 0);
    endCeremony();
}

void Ceremonies::checkSilenceEnd()
{
    if (m_bellPlayer.isLoading() || !m_bellPlayer.isOpen() ||
        m_bellPlayer.position() != m_bellPlayer.length())
        return;
    m_bellPlayer.stop();
    // The anthem starts at the volume the slider has now.
    if (!openAndPlay(m_store.setting(AnthemColumn))) {
        failToStart(anthemFailureMessage(), true);
        return;
    }
    m_controls.setText(m_ceremonyPanel, AnthemPlaying);
    m_ceremonyEndPoll->start();
    m_silenceEndPoll->stop();
}

void Ceremonies::showCeremonyProgress()
{
    if (m_bellPlayer.isLoading() || !m_bellPlayer.isOpen())
        return;
    m_controls.setRange(m_progressBar, 0, int(m_bellPlayer.length()));
    m_controls.setValue(m_progressBar, int(m_bellPlayer.position()));
}

void Ceremonies::playerFailed(const QString &text)
{
    Q_UNUSED(text); // the ceremony's own message says what to do about it
    if (!m_running)
        return;
    // The silence and the anthem after it fail with their own messages.
    const bool anthemPlaying =
        *m_running == CeremonyKind::Anthem ||
        (*m_running == CeremonyKind::SilenceThenAnthem && !m_silenceEndPoll->isActive());
    m_bellPlayer.close();
    failToStart(anthemPlaying ? anthemFailureMessage() : failureMessage(*m_running), true);
}

void Ceremonies::seekCeremony()
{
    if (!m_bellPlayer.isOpen())
        return;
    // Playing from the very end starts the file again from its beginning.
    m_bellPlayer.seek(m_controls.value(m_progressBar));
    m_bellPlayer.play();
    m_controls.setEnabled(m_pauseButton, true);
}

void Ceremonies::pauseCeremony()
{
    if (!m_bellPlayer.isOpen())
        return;
    m_bellPlayer.togglePause();
    m_controls.setEnabled(m_pauseButton, false);
}

void Ceremonies::resumeCeremony()
{
    if (!m_bellPlayer.isOpen())
        return;
    m_bellPlayer.play();
    m_controls.setEnabled(m_pauseButton, true);
}

void Ceremonies::cutByBell()
{
    if (!m_running)
        return;
    // The bell has the player now, and its own controls show it ringing:
    // the ceremony is over, without touching either.
    stopPolls();
    showIdle();
    emit ended();
}
