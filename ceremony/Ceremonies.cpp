#include "ceremony/Ceremonies.h"

#include "audio/IMediaPlayer.h"
#include "audio/MasterVolume.h"
#include "ceremony/BellPlayerOwner.h"
#include "core/Errors.h"
#include "core/Guard.h"
#include "core/IClock.h"
#include "core/IMessages.h"
#include "store/Store.h"
#include "system/ProgramFiles.h"

#include <QDir>

namespace {

const QString AnthemPlaying = QStringLiteral("İstiklal Marşı Çalıyor");

} // namespace

Ceremonies::Ceremonies(Store &store, ITimerFactory &timers, IMediaPlayer &bellPlayer,
                       MasterVolume &masterVolume, BellPlayerOwner &bellPlayerOwner,
                       IMessages &messages, const QString &folder, QObject *parent)
    : QObject(parent), m_store(store), m_bellPlayer(bellPlayer), m_masterVolume(masterVolume),
      m_bellPlayerOwner(bellPlayerOwner), m_messages(messages), m_folder(folder),
      m_ceremonyProgressPoll(timers.createTimer(TimerKind::Interval, 1000))
{
    connect(m_ceremonyProgressPoll.get(), &ITimer::timeout, this,
            [this] { runReported(m_messages, [this] { showCeremonyProgress(); }); });
    connect(&bellPlayerOwner, &BellPlayerOwner::takenFromCeremony, this, &Ceremonies::cutByBell);
    connect(&bellPlayerOwner, &BellPlayerOwner::ceremonyPlayerFailed, this,
            &Ceremonies::playerFailed);
    connect(&bellPlayerOwner, &BellPlayerOwner::ceremonyPlayerFinished, this,
            &Ceremonies::soundFinished);
}

Ceremonies::~Ceremonies() = default;

void Ceremonies::loadIdleButtons()
{
    CeremonyButtons buttons = m_buttons;
    for (CeremonyButtons::Box &box : buttons.boxes) {
        box.sideStopEnabled = false;
        box.stopShown = false;
    }
    setButtons(buttons);
}

QString Ceremonies::silenceFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("muzikler/saygidurusu.mp3"));
}

QString Ceremonies::sirenFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("muzikler/siren.mp3"));
}

QString Ceremonies::anthemFile() const
{
    return m_store.settings().anthemFile;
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

bool Ceremonies::isProgressTickActive() const
{
    return m_ceremonyProgressPoll->isActive();
}

void Ceremonies::setButtons(const CeremonyButtons &buttons)
{
    if (m_buttons == buttons)
        return;
    m_buttons = buttons;
    emit buttonsChanged(m_buttons);
}

void Ceremonies::setStatus(const QString &text)
{
    if (m_status == text)
        return;
    m_status = text;
    emit statusChanged(m_status);
}

void Ceremonies::setPauseEnabled(bool enabled)
{
    if (m_pauseEnabled == enabled)
        return;
    m_pauseEnabled = enabled;
    emit pauseEnabledChanged(enabled);
}

void Ceremonies::setProgressLength(qint64 lengthMs)
{
    const qint64 length = qMax<qint64>(0, lengthMs);
    const qint64 position = qBound<qint64>(0, m_progressPosition, length);
    if (length == m_progressLength && position == m_progressPosition)
        return;
    m_progressLength = length;
    m_progressPosition = position;
    emit progressChanged(m_progressPosition, m_progressLength);
}

void Ceremonies::setProgressPosition(qint64 positionMs)
{
    // Outside the bar's range the position is not taken.
    if (positionMs < 0 || positionMs > m_progressLength || positionMs == m_progressPosition)
        return;
    m_progressPosition = positionMs;
    emit progressChanged(m_progressPosition, m_progressLength);
}

void Ceremonies::showRunning(CeremonyKind kind)
{
    setStatus(statusText(kind));
    CeremonyButtons buttons;
    for (CeremonyKind each : CeremonyKinds) {
        CeremonyButtons::Box &box = buttons.box(each);
        const bool mine = each == kind;
        // The other boxes' start buttons stay in sight, greyed.
        box.startShown = !mine;
        box.startEnabled = false;
        box.stopShown = mine;
        box.stopEnabled = mine;
        box.sideStopEnabled = mine;
    }
    setButtons(buttons);
}

void Ceremonies::showIdle()
{
    const bool wasRunning = m_running.has_value();
    m_running.reset();
    CeremonyButtons buttons;
    for (CeremonyButtons::Box &box : buttons.boxes) {
        box.startShown = true;
        box.startEnabled = true;
        box.stopShown = false;
        box.stopEnabled = true;
        box.sideStopEnabled = false;
    }
    setButtons(buttons);
    if (wasRunning)
        emit runningChanged(false);
}

void Ceremonies::endCeremony()
{
    // Whatever ended the ceremony, nothing of it may go on.
    stopFollowing();
    m_bellPlayerOwner.releaseFromCeremony();
    showIdle();
    emit ended();
}

void Ceremonies::stopFollowing()
{
    m_phase = Phase::Idle;
    m_ceremonyProgressPoll->stop();
}

bool Ceremonies::openAndPlay(const QString &path)
{
    m_bellPlayer.setFileName(resolveProgramFile(m_folder, path));
    setMasterVolume(m_masterVolume, m_volume);
    m_masterVolume.setMute(false); // a mute key must not silence the anthem
    try {
        m_bellPlayer.open();
        m_bellPlayer.play();
    } catch (const VelorinError &) {
        // Nothing of a ceremony that cannot play is left on the player.
        m_bellPlayer.close();
        return false;
    }
    // A player still loading knows no length yet: the progress tick sets it.
    setProgressLength(m_bellPlayer.length());
    return true;
}

void Ceremonies::start(CeremonyKind kind)
{
    const bool wasRunning = m_running.has_value();
    m_running = kind;
    showRunning(kind);
    // A bell that was ringing loses its count, and an armed one goes: the
    // ceremony takes the player now.
    m_bellPlayerOwner.takeForCeremony();
    if (!wasRunning)
        emit runningChanged(true);
    emit started(kind);

    QString first;
    switch (kind) {
    case CeremonyKind::Anthem:
        first = anthemFile();
        break;
    case CeremonyKind::SilenceThenAnthem:
        first = silenceFile();
        break;
    case CeremonyKind::Siren:
        first = sirenFile();
        break;
    }
    if (!openAndPlay(first)) {
        failToStart(failureMessage(kind));
        return;
    }
    // Nothing of an earlier ceremony goes on; the silence's end starts the
    // anthem, any other sound's end is the ceremony's.
    m_phase = kind == CeremonyKind::SilenceThenAnthem ? Phase::Silence : Phase::LastSound;
    m_ceremonyProgressPoll->start();
}

void Ceremonies::failToStart(const QString &message, bool afterStart)
{
    // Everything is settled before the box opens, and nothing is left
    // waiting that could show the message again.
    endCeremony();
    if (afterStart)
        m_messages.reportNotice(message);
    else
        m_messages.notice(message);
}

void Ceremonies::stop()
{
    if (m_bellPlayer.isOpen()) {
        m_bellPlayer.stop();
        m_bellPlayer.close();
    }
    endCeremony();
}

void Ceremonies::finish()
{
    stop();
    setPauseEnabled(true);
}

void Ceremonies::soundFinished()
{
    // A paused sound never finishes; a sound replaced, stopped or closed
    // says nothing of its end.
    switch (m_phase) {
    case Phase::Idle:
        return;
    case Phase::Silence:
        startAnthemAfterSilence();
        return;
    case Phase::LastSound:
        endNaturally();
        return;
    }
}

void Ceremonies::endNaturally()
{
    // The file stays open on the player until the next open.
    m_bellPlayer.stop();
    setProgressPosition(0);
    endCeremony();
}

void Ceremonies::startAnthemAfterSilence()
{
    m_bellPlayer.stop();
    // The anthem starts at the volume chosen by then.
    if (!openAndPlay(anthemFile())) {
        failToStart(anthemFailureMessage(), true);
        return;
    }
    setStatus(AnthemPlaying);
    m_phase = Phase::LastSound;
}

void Ceremonies::showCeremonyProgress()
{
    if (m_bellPlayer.isLoading() || !m_bellPlayer.isOpen())
        return;
    setProgressLength(m_bellPlayer.length());
    setProgressPosition(m_bellPlayer.position());
}

void Ceremonies::playerFailed()
{
    if (!m_running)
        return;
    // The silence and the anthem after it fail with their own messages.
    const bool anthemPlaying =
        *m_running == CeremonyKind::Anthem ||
        (*m_running == CeremonyKind::SilenceThenAnthem && m_phase != Phase::Silence);
    const QString message = anthemPlaying ? anthemFailureMessage() : failureMessage(*m_running);
    m_bellPlayer.close();
    failToStart(message, true);
}

void Ceremonies::seekCeremony(qint64 positionMs)
{
    if (!m_bellPlayer.isOpen())
        return;
    setProgressPosition(positionMs);
    // Playing from the very end starts the file again from its beginning.
    m_bellPlayer.seek(positionMs);
    m_bellPlayer.play();
    setPauseEnabled(true);
}

void Ceremonies::pauseCeremony()
{
    if (!m_bellPlayer.isOpen() || !m_pauseEnabled)
        return;
    m_bellPlayer.togglePause();
    setPauseEnabled(false);
}

void Ceremonies::resumeCeremony()
{
    if (!m_bellPlayer.isOpen())
        return;
    m_bellPlayer.play();
    setPauseEnabled(true);
}

void Ceremonies::cutByBell()
{
    if (!m_running)
        return;
    // The bell has the player now (armed for its minute, or ringing with
    // its own controls showing it): the ceremony is over at once, without
    // touching either. Waiting for the
    // end of the bell's sound instead would, during the moment of silence,
    // start the anthem after the bell.
    stopFollowing();
    showIdle();
    emit ended();
}
