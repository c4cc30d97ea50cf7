#include "audio/ThreadedMediaPlayer.h"

#include "core/Errors.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// While a sound plays, its position is read this often; between readings it
// is carried on by the time passed.
constexpr auto PositionPollInterval = 50ms;
// A sound heard again after its output was lost and found late by more than
// this is sought on to where it should be.
constexpr qint64 CatchUpMs = 150;
// How long the destructor gives the thread to put its player away.
constexpr auto FarewellWait = 1000ms;

std::atomic<int> g_runningWorkers{0};

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 wallMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString deadlineText(const QString &path, int deadlineMs)
{
    return QStringLiteral("Ses başlatılamadı: %1\nSes çıkışı %2 saniye içinde yanıt vermedi; ses "
                          "sunucusu ya da ses aygıtı çalışmıyor olabilir.")
        .arg(path)
        .arg(deadlineMs / 1000.0);
}

} // namespace

// What the caller wants and what the thread has reached, under the worker's
// lock, which neither side holds while a player call runs.
struct ThreadedMediaPlayer::Shared
{
    QPointer<ThreadedMediaPlayer> owner;

    // Wanted.
    quint64 openSeq = 0;
    bool wantOpen = false;
    QString openPath;
    quint64 transportSeq = 0;
    quint64 transportForOpen = 0;
    Transport transport = Transport::Stop;
    qint64 playAtMs = 0; // wall ms, for PlayAt
    // How long the sound of this transport may be heard; 0: to its end.
    qint64 transportPlayLengthMs = 0;
    // For the next play, until then.
    qint64 playLengthMs = 0;
    qint64 startLatencyMs = 0;
    IMixer::LevelGate levelGate;
    quint64 seekSeq = 0;
    quint64 seekForOpen = 0;
    qint64 seekMs = 0;
    quint64 prepareSeq = 0;
    QString preparePath;
    // Wishes to prepare up to this one went with a thread given up on.
    quint64 prepareGivenUpSeq = 0;

    // Reached.
    quint64 doneOpenSeq = 0;
    bool opened = false;
    qint64 length = 0;
    qint64 position = 0;
    qint64 positionReadAt = 0; // steady ms
    // Wanted playing and due: the position runs on from positionReadAt, also
    // while the output is away.
    bool playing = false;
    quint64 doneTransportSeq = 0;
};

namespace {

using Shared = ThreadedMediaPlayer::Shared;
using Transport = ThreadedMediaPlayer::Transport;

// How one call of the inner player went.
struct Outcome
{
    bool threw = false;
    bool output = false; // what it threw was OutputError
    QString text;
    // What the inner player said by failed() during the call.
    bool told = false;
    QString toldText;
    bool innerOpen = false; // after the call
};

// Brings one inner player to what is wanted, on the player's thread.
class Worker
{
public:
    Worker(AudioWorker::Session &session, Shared &shared,
           const ThreadedMediaPlayer::Factory &factory)
        : m_session(session), s(shared), m_factory(factory)
    {
    }

    void run();

private:
    // Runs work on the inner player with the lock released, watched for the
    // deadline; catches what it throws.
    template <typename F> Outcome call(F &&work);
    void openWanted();
    void seekWanted();
    void transportWanted();
    void prepareWanted();
    // Between wishes: reads the position, tries a lost output again.
    void tend();
    // A sound whose time went by while its output was away is over: true
    // when so, and the sound then stands at its end.
    bool endIfTimeWentBy();
    // Starts the sound; after a lost output, from where it would be by now.
    void startPlaying(bool fromWallTime);
    // A sound with a play length that has been heard that long is halted:
    // true when so.
    bool cutIfDue();
    void retryOpen();
    // Opens the path on the inner player (lock released); length when opened.
    Outcome openInner(const QString &path, qint64 &length);
    // A sound that played to its end says so, unless it was sought there.
    void readPosition(bool mayFinish = true);
    // What the inner player told during a call; true when something failed.
    bool settleTold(const Outcome &outcome);
    void markOpened(qint64 length);
    void fileFailed(const QString &text);
    void outputAway(const QString &text);
    qint64 wouldBeAt() const;
    bool waitForWallTime(qint64 atMs, quint64 transportSeq);
    void report(const QString &text, bool closed);
    void reportStarted();
    void reportFinished();
    // The owner goes, or this thread was given up on: nothing more is done.
    bool leaving() const { return m_session.leaving(); }

    AudioWorker::Session &m_session;
    Shared &s;
    const ThreadedMediaPlayer::Factory &m_factory;
    std::unique_ptr<IMediaPlayer> m_inner;

    // Told by the inner player's signals, during a call.
    bool m_told = false;
    QString m_toldText;
    bool m_heard = false;

    quint64 m_openSeq = 0;
    quint64 m_transportSeq = 0;
    quint64 m_seekSeq = 0;
    quint64 m_prepareSeq = 0;
    bool m_innerOpen = false; // the inner player has the wanted file open
    // The output could not be reached; it is tried again at m_retryAt.
    bool m_away = false;
    qint64 m_retryAt = 0;
    bool m_lossReported = false;
    // How long the sound being started may be heard (0: to its end), and,
    // once it was asked to play, when to halt it (steady ms; 0: not set).
    qint64 m_playLengthMs = 0;
    qint64 m_cutAt = 0;
};

template <typename F> Outcome Worker::call(F &&work)
{
    m_told = false;
    Outcome outcome;
    m_session.call([&] {
        try {
            work();
        } catch (const OutputError &e) {
            outcome.threw = true;
            outcome.output = true;
            outcome.text = e.text();
        } catch (const VelorinError &e) {
            outcome.threw = true;
            outcome.text = e.text();
        } catch (const std::exception &e) {
            outcome.threw = true;
            outcome.text = QString::fromLocal8Bit(e.what());
        }
        outcome.innerOpen = m_inner && m_inner->isOpen();
    });
    outcome.told = m_told;
    outcome.toldText = m_toldText;
    m_told = false;
    return outcome;
}

void Worker::run()
{
    // What was to be prepared on a thread given up on is not tried again.
    m_prepareSeq = s.prepareGivenUpSeq;
    call([this] {
        m_inner = m_factory();
        // Said on this thread, from within the call that finds it.
        QObject::connect(m_inner.get(), &IMediaPlayer::failed, [this](const QString &text) {
            m_told = true;
            m_toldText = text;
        });
        QObject::connect(m_inner.get(), &IMediaPlayer::started, [this] { m_heard = true; });
    });
    while (!leaving() && m_inner) {
        if (s.openSeq != m_openSeq)
            openWanted();
        else if (s.seekSeq != m_seekSeq)
            seekWanted();
        else if (s.transportSeq != m_transportSeq)
            transportWanted();
        else if (s.prepareSeq != m_prepareSeq)
            prepareWanted();
        else
            tend();
    }
    m_session.lock().unlock();
    m_inner.reset(); // the player is put away on the thread that used it
}

void Worker::openWanted()
{
    m_openSeq = s.openSeq;
    const bool wanted = s.wantOpen;
    const QString path = s.openPath;
    m_away = false;
    m_lossReported = false;
    m_playLengthMs = 0;
    m_cutAt = 0;
    qint64 length = 0;
    const Outcome outcome = call([&] {
        m_inner->close();
        if (!wanted)
            return;
        m_inner->setFileName(path);
        m_inner->open();
        length = m_inner->length();
    });
    m_innerOpen = outcome.innerOpen;
    if (s.openSeq != m_openSeq || leaving())
        return; // overtaken while opening: the newer wish first
    if (!wanted) {
        s.doneOpenSeq = m_openSeq;
        s.opened = false;
        s.length = 0;
        s.position = 0;
        s.playing = false;
        return;
    }
    if (!outcome.threw) {
        markOpened(length);
    } else if (outcome.output) {
        // Still loading: tried again, and reported once the sound is due.
        m_away = true;
        m_retryAt = steadyMs() + ThreadedMediaPlayer::RetryIntervalMs;
    } else {
        fileFailed(outcome.text);
    }
}

void Worker::markOpened(qint64 length)
{
    s.doneOpenSeq = m_openSeq;
    s.opened = true;
    s.length = length;
    s.position = 0;
    s.positionReadAt = steadyMs();
    s.playing = false;
}

void Worker::fileFailed(const QString &text)
{
    s.doneOpenSeq = m_openSeq;
    s.opened = false;
    s.length = 0;
    s.position = 0;
    s.playing = false;
    m_away = false;
    report(text, true);
}

void Worker::outputAway(const QString &text)
{
    m_away = true;
    m_retryAt = steadyMs() + ThreadedMediaPlayer::RetryIntervalMs;
    if (!m_lossReported) {
        m_lossReported = true;
        report(text, false);
    }
}

qint64 Worker::wouldBeAt() const
{
    return s.playing ? s.position + (steadyMs() - s.positionReadAt) : s.position;
}

bool Worker::settleTold(const Outcome &outcome)
{
    if (!outcome.told)
        return false;
    if (!outcome.innerOpen) {
        fileFailed(outcome.toldText);
        return true;
    }
    // The output went away while the sound played: it plays on by the clock,
    // from where it had come to by now, not from the last reading.
    if (s.playing) {
        s.position = wouldBeAt();
        s.positionReadAt = steadyMs();
        outputAway(outcome.toldText);
    }
    return true;
}

void Worker::seekWanted()
{
    m_seekSeq = s.seekSeq;
    if (s.seekForOpen != m_openSeq || !s.opened)
        return;
    const qint64 target = s.seekMs;
    if (m_innerOpen && !m_away) {
        const Outcome outcome = call([&] { m_inner->seek(target); });
        if (leaving() || settleTold(outcome))
            return;
        if (outcome.threw)
            return fileFailed(outcome.text);
        readPosition(false);
        return;
    }
    // With no output the sound's place is only counted.
    s.position = qBound<qint64>(0, target, s.length);
    s.positionReadAt = steadyMs();
    if (s.position >= s.length)
        s.playing = false;
}

void Worker::transportWanted()
{
    const quint64 seq = s.transportSeq;
    const Transport transport = s.transport;
    const qint64 atMs = s.playAtMs;
    const qint64 playLengthMs = s.transportPlayLengthMs;
    if (s.transportForOpen != m_openSeq || (!s.opened && !m_away)) {
        m_transportSeq = seq;
        s.doneTransportSeq = seq;
        return;
    }
    if (transport == Transport::PlayAt) {
        // From the beginning: a file just opened is there already.
        if (m_innerOpen && !m_away && s.opened && s.position != 0) {
            const Outcome outcome = call([&] { m_inner->seek(0); });
            if (leaving() || settleTold(outcome))
                return;
            if (outcome.threw)
                return fileFailed(outcome.text);
        }
        if (!waitForWallTime(atMs - s.startLatencyMs, seq))
            return; // a newer wish came meanwhile, or the thread ends
    }
    m_transportSeq = seq;
    s.doneTransportSeq = seq;
    m_playLengthMs =
        transport == Transport::Play || transport == Transport::PlayAt ? playLengthMs : 0;
    m_cutAt = 0;
    if (!s.opened && !m_away)
        return; // the file failed while it waited, and has been reported
    if (transport == Transport::Stop || transport == Transport::Pause) {
        s.position = wouldBeAt();
        s.positionReadAt = steadyMs();
        s.playing = false;
        if (m_innerOpen && !m_away) {
            // Stop and Pause both halt where the sound is.
            const Outcome outcome = call([&] { m_inner->stop(); });
            if (leaving() || settleTold(outcome))
                return;
            if (outcome.threw)
                return fileFailed(outcome.text);
            readPosition();
        }
        return;
    }
    if (transport == Transport::PlayAt || (s.opened && s.position >= s.length))
        s.position = 0;
    s.positionReadAt = steadyMs();
    s.playing = true;
    startPlaying(m_away);
}

void Worker::startPlaying(bool fromWallTime)
{
    if (!m_innerOpen) {
        // The open met no output; now the sound is due.
        qint64 length = 0;
        const Outcome outcome = openInner(s.openPath, length);
        if (leaving() || s.openSeq != m_openSeq)
            return;
        if (outcome.threw) {
            if (!outcome.output)
                return fileFailed(outcome.text);
            return outputAway(outcome.text);
        }
        const qint64 from = wouldBeAt();
        markOpened(length);
        s.position = from;
        s.playing = true;
        fromWallTime = true;
    }
    if (endIfTimeWentBy())
        return;
    const qint64 reckonedAt = steadyMs();
    const qint64 from = wouldBeAt();
    // The first try times the halt: a sound that comes back after its output
    // was lost has run on by the clock meanwhile.
    const bool timesCut = m_playLengthMs > 0 && m_cutAt == 0;
    if (timesCut)
        m_cutAt = reckonedAt + s.startLatencyMs + m_playLengthMs;
    m_heard = false;
    // A sound at its set time is due then; any other now.
    const qint64 dueAt = !fromWallTime && s.transport == Transport::PlayAt ? s.playAtMs : wallMs();
    const IMixer::LevelGate gate = s.levelGate;
    Outcome outcome = call([&] {
        if (fromWallTime)
            m_inner->seek(from);
        // Its level first: the first samples are heard at the sound's own
        // volume, not at the one before.
        if (gate)
            gate(dueAt);
        m_inner->play();
    });
    if (leaving() || s.openSeq != m_openSeq)
        return;
    // The inner play() returns once the sound runs on the server: one that
    // took longer than the start latency started that much later.
    if (timesCut && !outcome.threw)
        m_cutAt = qMax(m_cutAt, steadyMs() + m_playLengthMs);
    if (settleTold(outcome))
        return;
    if (outcome.threw) {
        if (!outcome.output || !outcome.innerOpen)
            return fileFailed(outcome.text);
        s.position = from;
        s.positionReadAt = reckonedAt;
        return outputAway(outcome.text);
    }
    m_away = false;
    m_lossReported = false;
    // A stream that took long to come back is set where the sound is by now.
    const qint64 late = steadyMs() - reckonedAt;
    if (fromWallTime && late > CatchUpMs && from + late < s.length) {
        outcome = call([&] { m_inner->seek(from + late); });
        if (leaving() || s.openSeq != m_openSeq || settleTold(outcome))
            return;
    }
    readPosition(); // a sound already at its end is not playing
    if (m_heard)
        reportStarted();
}

Outcome Worker::openInner(const QString &path, qint64 &length)
{
    // A copy: the wish may change while the lock is released.
    const QString file = path;
    const Outcome outcome = call([&] {
        m_inner->setFileName(file);
        m_inner->open();
        length = m_inner->length();
    });
    m_innerOpen = outcome.innerOpen;
    return outcome;
}

void Worker::retryOpen()
{
    qint64 length = 0;
    const Outcome outcome = openInner(s.openPath, length);
    if (leaving() || s.openSeq != m_openSeq)
        return;
    if (!outcome.threw) {
        m_away = false;
        markOpened(length);
    } else if (outcome.output) {
        m_retryAt = steadyMs() + ThreadedMediaPlayer::RetryIntervalMs;
    } else {
        fileFailed(outcome.text);
    }
}

void Worker::readPosition(bool mayFinish)
{
    qint64 position = 0;
    const Outcome outcome = call([&] { position = m_inner->position(); });
    if (leaving() || settleTold(outcome))
        return;
    s.position = outcome.innerOpen ? position : 0;
    s.positionReadAt = steadyMs();
    // A sound that has played to its end has stopped: nothing is wanted of it.
    const bool ended = outcome.innerOpen && position >= s.length;
    const bool wasPlaying = s.playing;
    if (!outcome.innerOpen || ended)
        s.playing = false;
    if (ended && wasPlaying && mayFinish)
        reportFinished();
}

void Worker::prepareWanted()
{
    m_prepareSeq = s.prepareSeq;
    const QString path = s.preparePath;
    call([&] { m_inner->prepare(path); });
}

bool Worker::cutIfDue()
{
    if (m_cutAt == 0 || !s.playing || steadyMs() < m_cutAt)
        return false;
    m_cutAt = 0;
    m_playLengthMs = 0;
    s.position = wouldBeAt();
    s.positionReadAt = steadyMs();
    s.playing = false;
    if (m_innerOpen && !m_away) {
        const Outcome outcome = call([&] { m_inner->stop(); });
        if (leaving() || settleTold(outcome))
            return true;
        if (outcome.threw) {
            fileFailed(outcome.text);
            return true;
        }
        readPosition(false);
    }
    return true;
}

bool Worker::endIfTimeWentBy()
{
    if (!s.opened || wouldBeAt() < s.length)
        return false;
    s.position = s.length;
    s.positionReadAt = steadyMs();
    s.playing = false;
    reportFinished();
    return true;
}

void Worker::tend()
{
    if (cutIfDue())
        return;
    const qint64 now = steadyMs();
    // Woken for the halt of a sound with a play length, if it comes first.
    const auto untilCut = [this, now](qint64 wait) {
        return m_cutAt > 0 && s.playing ? qBound<qint64>(1, m_cutAt - now, wait) : wait;
    };
    if (m_away && s.playing) {
        if (endIfTimeWentBy())
            return;
        if (now >= m_retryAt)
            return startPlaying(true);
        qint64 wait = m_retryAt - now;
        if (s.opened)
            wait = qMin(wait, s.length - wouldBeAt());
        m_session.waitFor(std::chrono::milliseconds(untilCut(qMax<qint64>(1, wait))));
        return;
    }
    if (m_away && !m_innerOpen) {
        if (now >= m_retryAt)
            return retryOpen();
        m_session.waitFor(std::chrono::milliseconds(m_retryAt - now));
        return;
    }
    if (s.playing) {
        const qint64 poll = untilCut(PositionPollInterval.count());
        m_session.waitFor(std::chrono::milliseconds(poll));
        if (!leaving() && s.playing && s.openSeq == m_openSeq && s.transportSeq == m_transportSeq &&
            s.seekSeq == m_seekSeq && !cutIfDue())
            readPosition();
        return;
    }
    m_session.wait();
}

// Waits until the wall-clock time given, or until something new is wanted;
// returns whether the time came.
bool Worker::waitForWallTime(qint64 atMs, quint64 transportSeq)
{
    for (;;) {
        if (leaving() || s.transportSeq != transportSeq || s.openSeq != m_openSeq)
            return false;
        const qint64 left = atMs - wallMs();
        if (left <= 0)
            return true;
        // An open that met no output is tried again meanwhile, so that a
        // sound whose output is back by its time starts on it.
        const bool retrying = m_away && !m_innerOpen;
        if (retrying && steadyMs() >= m_retryAt) {
            retryOpen();
            continue;
        }
        // Waking a little early and looking again keeps to the millisecond
        // even when the wall clock is set meanwhile.
        qint64 wait = left > 20 ? left - 10 : left;
        if (retrying)
            wait = qMin(wait, qMax<qint64>(1, m_retryAt - steadyMs()));
        m_session.waitFor(std::chrono::milliseconds(wait));
    }
}

void Worker::report(const QString &text, bool closed)
{
    // Under the lock: the owner clears it before it goes away.
    if (s.owner)
        QMetaObject::invokeMethod(s.owner.data(), "onWorkerFailure", Qt::QueuedConnection,
                                  Q_ARG(quint64, m_openSeq), Q_ARG(QString, text),
                                  Q_ARG(bool, closed));
}

void Worker::reportStarted()
{
    if (s.owner)
        QMetaObject::invokeMethod(s.owner.data(), "onWorkerStarted", Qt::QueuedConnection,
                                  Q_ARG(quint64, m_openSeq));
}

void Worker::reportFinished()
{
    if (s.owner)
        QMetaObject::invokeMethod(s.owner.data(), "onWorkerFinished", Qt::QueuedConnection,
                                  Q_ARG(quint64, m_openSeq), Q_ARG(quint64, m_transportSeq));
}

// A sound whose call was given up on has failed: nothing is open any more.
void giveUp(Shared &s)
{
    s.prepareGivenUpSeq = s.prepareSeq;
    if (!s.wantOpen)
        return;
    const quint64 lost = s.openSeq;
    ++s.openSeq;
    s.wantOpen = false;
    s.openPath.clear();
    s.playing = false;
    if (s.owner)
        QMetaObject::invokeMethod(s.owner.data(), "onWorkerGivenUp", Qt::QueuedConnection,
                                  Q_ARG(quint64, lost));
}

} // namespace

ThreadedMediaPlayer::ThreadedMediaPlayer(Factory factory, FileCheck fileCheck, int deadlineMs,
                                         QObject *parent)
    : IMediaPlayer(parent), m_fileCheck(std::move(fileCheck)), m_deadlineMs(deadlineMs),
      m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
    AudioWorker::Options options;
    options.name = "player";
    options.deadline = std::chrono::milliseconds(deadlineMs);
    options.maxStuck = MaxStuckWorkers;
    options.farewell = FarewellWait;
    options.givenUp = [shared = m_shared] { giveUp(*shared); };
    options.running = &g_runningWorkers;
    m_worker = std::make_unique<AudioWorker>(
        std::move(options),
        [shared = m_shared, factory = std::move(factory)](AudioWorker::Session &session) {
            Worker(session, *shared, factory).run();
        });
}

ThreadedMediaPlayer::~ThreadedMediaPlayer()
{
    {
        const auto lock = m_worker->lock();
        m_shared->owner = nullptr;
    }
    // A thread stuck on the sound server is left to end on its own.
    m_worker.reset();
}

int ThreadedMediaPlayer::runningWorkers()
{
    return g_runningWorkers;
}

int ThreadedMediaPlayer::abandonedWorkers() const
{
    return m_worker->abandoned();
}

void ThreadedMediaPlayer::setStartLatencyMs(int ms)
{
    const auto lock = m_worker->lock();
    m_shared->startLatencyMs = ms;
}

void ThreadedMediaPlayer::setLevelGate(IMixer::LevelGate gate)
{
    const auto lock = m_worker->lock();
    m_shared->levelGate = std::move(gate);
}

void ThreadedMediaPlayer::setPlayLengthMs(qint64 ms)
{
    const auto lock = m_worker->lock();
    m_shared->playLengthMs = qMax<qint64>(0, ms);
}

void ThreadedMediaPlayer::requireOpen() const
{
    if (!m_open)
        throw PlayerError(QStringLiteral("Açık dosya yok"));
}

void ThreadedMediaPlayer::open()
{
    const QString path = m_fileName;
    const QString problem = m_fileCheck ? m_fileCheck(path) : QString();
    {
        const auto lock = m_worker->lock();
        ++m_shared->openSeq;
        m_shared->wantOpen = problem.isEmpty();
        m_shared->openPath = path;
        m_shared->playing = false;
        m_shared->playLengthMs = 0;
        // A new sound has its own time, whatever the thread is still doing.
        m_worker->restartDeadline();
        m_worker->wake();
    }
    m_open = problem.isEmpty();
    m_transport = Transport::Stop;
    if (!problem.isEmpty())
        throw PlayerError(problem);
}

void ThreadedMediaPlayer::want(Transport transport, qint64 atEpochMs)
{
    requireOpen();
    const auto lock = m_worker->lock();
    ++m_shared->transportSeq;
    m_shared->transportForOpen = m_shared->openSeq;
    m_shared->transport = transport;
    m_shared->playAtMs = atEpochMs;
    if (transport == Transport::Play || transport == Transport::PlayAt) {
        m_shared->transportPlayLengthMs = m_shared->playLengthMs;
        m_shared->playLengthMs = 0;
    }
    if (transport == Transport::Stop || transport == Transport::Pause) {
        if (m_shared->playing) {
            m_shared->position =
                qBound<qint64>(0, m_shared->position + (steadyMs() - m_shared->positionReadAt),
                               qMax<qint64>(m_shared->position, m_shared->length - 1));
            m_shared->positionReadAt = steadyMs();
        }
        m_shared->playing = false;
    }
    m_worker->wake();
    m_transport = transport;
}

void ThreadedMediaPlayer::play()
{
    want(Transport::Play);
}

void ThreadedMediaPlayer::playAt(qint64 epochMs)
{
    want(Transport::PlayAt, epochMs);
}

void ThreadedMediaPlayer::stop()
{
    want(Transport::Stop);
}

void ThreadedMediaPlayer::togglePause()
{
    requireOpen();
    bool playing = false;
    {
        const auto lock = m_worker->lock();
        const bool started = m_shared->doneTransportSeq == m_shared->transportSeq;
        // A sound that has played to its end has stopped: nothing to pause.
        playing = (m_transport == Transport::Play || m_transport == Transport::PlayAt) &&
                  (!started || m_shared->playing);
    }
    if (playing)
        want(Transport::Pause);
    else if (m_transport == Transport::Pause)
        want(Transport::Play);
}

void ThreadedMediaPlayer::seek(qint64 positionMs)
{
    requireOpen();
    const auto lock = m_worker->lock();
    ++m_shared->seekSeq;
    m_shared->seekForOpen = m_shared->openSeq;
    m_shared->seekMs = positionMs;
    // Until the thread has sought, the position is where it was asked to be.
    if (m_shared->doneOpenSeq == m_shared->openSeq && m_shared->opened) {
        m_shared->position = qBound<qint64>(0, positionMs, m_shared->length);
        m_shared->positionReadAt = steadyMs();
    }
    m_worker->wake();
}

qint64 ThreadedMediaPlayer::length() const
{
    requireOpen();
    const auto lock = m_worker->lock();
    return m_shared->doneOpenSeq == m_shared->openSeq ? m_shared->length : 0;
}

qint64 ThreadedMediaPlayer::position() const
{
    if (!m_open)
        return 0;
    const auto lock = m_worker->lock();
    const Shared &s = *m_shared;
    if (s.doneOpenSeq != s.openSeq)
        return 0;
    if (!s.playing)
        return s.position;
    // Carried on from the last reading, short of the end until the thread
    // has seen the end itself.
    const qint64 carried = s.position + (steadyMs() - s.positionReadAt);
    return qBound<qint64>(0, carried, qMax<qint64>(s.position, s.length - 1));
}

void ThreadedMediaPlayer::close()
{
    m_open = false;
    m_transport = Transport::Stop;
    const auto lock = m_worker->lock();
    ++m_shared->openSeq;
    m_shared->wantOpen = false;
    m_shared->openPath.clear();
    m_shared->playing = false;
    m_worker->wake();
}

bool ThreadedMediaPlayer::isOpen() const
{
    return m_open;
}

bool ThreadedMediaPlayer::isLoading() const
{
    if (!m_open)
        return false;
    const auto lock = m_worker->lock();
    return m_shared->doneOpenSeq != m_shared->openSeq;
}

void ThreadedMediaPlayer::prepare(const QString &path)
{
    const auto lock = m_worker->lock();
    ++m_shared->prepareSeq;
    m_shared->preparePath = path;
    m_worker->wake();
}

void ThreadedMediaPlayer::onWorkerGivenUp(quint64 openSeq)
{
    {
        const auto lock = m_worker->lock();
        // Opened anew, or closed, since: about a sound already replaced.
        if (m_shared->openSeq != openSeq + 1)
            return;
    }
    if (m_open)
        fail(deadlineText(m_fileName, m_deadlineMs));
}

void ThreadedMediaPlayer::onWorkerFailure(quint64 openSeq, const QString &text, bool closed)
{
    {
        const auto lock = m_worker->lock();
        if (openSeq != m_shared->openSeq)
            return; // about a sound already replaced
    }
    if (!m_open)
        return;
    if (closed) {
        fail(text);
        return;
    }
    emit failed(text, Failure::Output);
}

void ThreadedMediaPlayer::onWorkerStarted(quint64 openSeq)
{
    {
        const auto lock = m_worker->lock();
        if (openSeq != m_shared->openSeq)
            return;
    }
    if (m_open)
        emit started();
}

void ThreadedMediaPlayer::onWorkerFinished(quint64 openSeq, quint64 transportSeq)
{
    {
        const auto lock = m_worker->lock();
        // Played again, stopped or replaced since: that wish has its own end.
        if (openSeq != m_shared->openSeq || transportSeq != m_shared->transportSeq)
            return;
    }
    if (m_open)
        emit finished();
}

void ThreadedMediaPlayer::fail(const QString &text)
{
    m_open = false;
    m_transport = Transport::Stop;
    emit failed(text, Failure::File);
}
