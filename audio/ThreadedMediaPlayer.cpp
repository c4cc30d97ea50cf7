#include "audio/ThreadedMediaPlayer.h"

#include "core/Errors.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include <pthread.h>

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

// What the caller wants and what the thread has reached, under one mutex that
// neither side holds while a player call runs.
struct ThreadedMediaPlayer::Shared
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    bool quit = false;       // the thread ends at its next look
    bool abandoned = false;  // given up on inside a call; counted as stuck until it ends
    bool ended = false;      // the thread has put its player away
    bool threadless = false; // no thread could be started for it
    QPointer<ThreadedMediaPlayer> owner;
    // Inside a call of the inner player, and since when (steady ms).
    bool busy = false;
    qint64 busySince = 0;

    // Wanted.
    quint64 openSeq = 0;
    bool wantOpen = false;
    QString openPath;
    quint64 transportSeq = 0;
    quint64 transportForOpen = 0;
    Transport transport = Transport::Stop;
    qint64 playAtMs = 0; // wall ms, for PlayAt
    qint64 startLatencyMs = 0;
    quint64 seekSeq = 0;
    quint64 seekForOpen = 0;
    qint64 seekMs = 0;
    quint64 prepareSeq = 0;
    QString preparePath;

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
    // What the inner player handed to its failure handler during the call.
    bool told = false;
    QString toldText;
    bool innerOpen = false; // after the call
};

// Brings one inner player to what is wanted, on the player's thread.
class Worker
{
public:
    Worker(std::shared_ptr<Shared> shared, ThreadedMediaPlayer::Factory factory,
           std::shared_ptr<std::atomic<int>> stuck)
        : m_keep(std::move(shared)), s(*m_keep), m_factory(std::move(factory)),
          m_stuck(std::move(stuck)), m_lock(s.mutex, std::defer_lock)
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
    void retryOpen();
    // Opens the path on the inner player (lock released); length when opened.
    Outcome openInner(const QString &path, qint64 &length);
    void readPosition();
    // What the inner player told during a call; true when something failed.
    bool settleTold(const Outcome &outcome);
    void markOpened(qint64 length);
    void fileFailed(const QString &text);
    void outputAway(const QString &text);
    qint64 wouldBeAt() const;
    bool waitForWallTime(qint64 atMs, quint64 transportSeq);
    void report(const QString &text, bool closed);
    void reportStarted();

    std::shared_ptr<Shared> m_keep;
    Shared &s;
    ThreadedMediaPlayer::Factory m_factory;
    std::shared_ptr<std::atomic<int>> m_stuck;
    std::unique_lock<std::mutex> m_lock;
    std::unique_ptr<IMediaPlayer> m_inner;

    // Told by the inner player's handlers, during a call.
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
};

template <typename F> Outcome Worker::call(F &&work)
{
    s.busy = true;
    s.busySince = steadyMs();
    m_told = false;
    m_lock.unlock();
    Outcome outcome;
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
    m_lock.lock();
    s.busy = false;
    outcome.told = m_told;
    outcome.toldText = m_toldText;
    m_told = false;
    return outcome;
}

void Worker::run()
{
    ++g_runningWorkers;
    m_lock.lock();
    call([this] {
        m_inner = m_factory();
        m_inner->setFailureHandler([this](const QString &text) {
            m_told = true;
            m_toldText = text;
        });
        m_inner->setStartedHandler([this] { m_heard = true; });
    });
    while (!s.quit && m_inner) {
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
    m_lock.unlock();
    m_inner.reset(); // the player is put away on the thread that used it
    m_lock.lock();
    s.ended = true;
    s.finished.notify_all();
    const bool abandoned = s.abandoned;
    m_lock.unlock();
    if (abandoned)
        --*m_stuck;
    --g_runningWorkers;
}

void Worker::openWanted()
{
    m_openSeq = s.openSeq;
    const bool wanted = s.wantOpen;
    const QString path = s.openPath;
    m_away = false;
    m_lossReported = false;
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
    if (s.openSeq != m_openSeq || s.quit)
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
    // The output went away while the sound played: it plays on by the clock.
    if (s.playing) {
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
        if (s.quit || settleTold(outcome))
            return;
        if (outcome.threw)
            return fileFailed(outcome.text);
        readPosition();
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
    if (s.transportForOpen != m_openSeq || (!s.opened && !m_away)) {
        m_transportSeq = seq;
        s.doneTransportSeq = seq;
        return;
    }
    if (transport == Transport::PlayAt) {
        // From the beginning: a file just opened is there already.
        if (m_innerOpen && !m_away && s.opened && s.position != 0) {
            const Outcome outcome = call([&] { m_inner->seek(0); });
            if (s.quit || settleTold(outcome))
                return;
            if (outcome.threw)
                return fileFailed(outcome.text);
        }
        if (!waitForWallTime(atMs - s.startLatencyMs, seq))
            return; // a newer wish came meanwhile, or the thread ends
    }
    m_transportSeq = seq;
    s.doneTransportSeq = seq;
    if (!s.opened && !m_away)
        return; // the file failed while it waited, and has been reported
    if (transport == Transport::Stop || transport == Transport::Pause) {
        s.position = wouldBeAt();
        s.positionReadAt = steadyMs();
        s.playing = false;
        if (m_innerOpen && !m_away) {
            // Stop and Pause both halt where the sound is.
            const Outcome outcome = call([&] { m_inner->stop(); });
            if (s.quit || settleTold(outcome))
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
        if (s.quit || s.openSeq != m_openSeq)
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
    m_heard = false;
    Outcome outcome = call([&] {
        if (fromWallTime)
            m_inner->seek(from);
        m_inner->play();
    });
    if (s.quit || s.openSeq != m_openSeq)
        return;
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
        if (s.quit || s.openSeq != m_openSeq || settleTold(outcome))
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
    if (s.quit || s.openSeq != m_openSeq)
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

void Worker::readPosition()
{
    qint64 position = 0;
    const Outcome outcome = call([&] { position = m_inner->position(); });
    if (s.quit || settleTold(outcome))
        return;
    s.position = outcome.innerOpen ? position : 0;
    s.positionReadAt = steadyMs();
    // A sound that has played to its end has stopped: nothing is wanted of it.
    if (!outcome.innerOpen || position >= s.length)
        s.playing = false;
}

void Worker::prepareWanted()
{
    m_prepareSeq = s.prepareSeq;
    const QString path = s.preparePath;
    call([&] { m_inner->prepare(path); });
}

bool Worker::endIfTimeWentBy()
{
    if (!s.opened || wouldBeAt() < s.length)
        return false;
    s.position = s.length;
    s.positionReadAt = steadyMs();
    s.playing = false;
    return true;
}

void Worker::tend()
{
    const qint64 now = steadyMs();
    if (m_away && s.playing) {
        if (endIfTimeWentBy())
            return;
        if (now >= m_retryAt)
            return startPlaying(true);
        qint64 wait = m_retryAt - now;
        if (s.opened)
            wait = qMin(wait, s.length - wouldBeAt());
        s.wake.wait_for(m_lock, std::chrono::milliseconds(qMax<qint64>(1, wait)));
        return;
    }
    if (m_away && !m_innerOpen) {
        if (now >= m_retryAt)
            return retryOpen();
        s.wake.wait_for(m_lock, std::chrono::milliseconds(m_retryAt - now));
        return;
    }
    if (s.playing) {
        s.wake.wait_for(m_lock, PositionPollInterval);
        if (!s.quit && s.playing && s.openSeq == m_openSeq && s.transportSeq == m_transportSeq &&
            s.seekSeq == m_seekSeq)
            readPosition();
        return;
    }
    s.wake.wait(m_lock);
}

// Waits until the wall-clock time given, or until something new is wanted;
// returns whether the time came.
bool Worker::waitForWallTime(qint64 atMs, quint64 transportSeq)
{
    for (;;) {
        if (s.quit || s.transportSeq != transportSeq || s.openSeq != m_openSeq)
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
        s.wake.wait_for(m_lock, std::chrono::milliseconds(wait));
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

} // namespace

ThreadedMediaPlayer::ThreadedMediaPlayer(Factory factory, FileCheck fileCheck, int deadlineMs,
                                         QObject *parent)
    : QObject(parent), m_factory(std::move(factory)), m_fileCheck(std::move(fileCheck)),
      m_deadlineMs(deadlineMs)
{
    m_watchTimer.setInterval(100);
    connect(&m_watchTimer, &QTimer::timeout, this, &ThreadedMediaPlayer::watch);
    startWorker();
}

ThreadedMediaPlayer::~ThreadedMediaPlayer()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->quit = true;
    m_shared->owner = nullptr;
    m_shared->wake.notify_all();
    // A thread stuck on the sound server is left to end on its own.
    m_shared->finished.wait_for(lock, FarewellWait, [this] { return m_shared->ended; });
}

int ThreadedMediaPlayer::runningWorkers()
{
    return g_runningWorkers;
}

void ThreadedMediaPlayer::setStartLatencyMs(int ms)
{
    m_startLatencyMs = ms;
    std::lock_guard lock(m_shared->mutex);
    m_shared->startLatencyMs = ms;
}

void ThreadedMediaPlayer::startWorker()
{
    m_shared = std::make_shared<Shared>();
    m_shared->owner = this;
    m_shared->startLatencyMs = m_startLatencyMs;
    try {
        std::thread thread([shared = m_shared, factory = m_factory, stuck = m_stuck] {
            Worker(shared, factory, stuck).run();
        });
        // Shown by top -H and debuggers; also how tests find these threads.
        pthread_setname_np(thread.native_handle(), "player-worker");
        thread.detach();
    } catch (const std::system_error &) {
        // No thread to be had: what is wanted waits, and the watchdog finds
        // the sound not started and tries another thread.
        m_shared->busy = true;
        m_shared->busySince = steadyMs();
        m_shared->threadless = true;
    }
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
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->openSeq;
        m_shared->wantOpen = problem.isEmpty();
        m_shared->openPath = path;
        m_shared->playing = false;
        m_shared->wake.notify_all();
    }
    m_open = problem.isEmpty();
    m_transport = Transport::Stop;
    if (!problem.isEmpty())
        throw PlayerError(problem);
    m_openedAt = steadyMs();
    m_watchTimer.start();
}

void ThreadedMediaPlayer::want(Transport transport, qint64 atEpochMs)
{
    requireOpen();
    std::lock_guard lock(m_shared->mutex);
    ++m_shared->transportSeq;
    m_shared->transportForOpen = m_shared->openSeq;
    m_shared->transport = transport;
    m_shared->playAtMs = atEpochMs;
    if (transport == Transport::Stop || transport == Transport::Pause) {
        if (m_shared->playing) {
            m_shared->position =
                qBound<qint64>(0, m_shared->position + (steadyMs() - m_shared->positionReadAt),
                               qMax<qint64>(m_shared->position, m_shared->length - 1));
            m_shared->positionReadAt = steadyMs();
        }
        m_shared->playing = false;
    }
    m_shared->wake.notify_all();
    m_transport = transport;
    m_watchTimer.start();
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
        std::lock_guard lock(m_shared->mutex);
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
    std::lock_guard lock(m_shared->mutex);
    ++m_shared->seekSeq;
    m_shared->seekForOpen = m_shared->openSeq;
    m_shared->seekMs = positionMs;
    // Until the thread has sought, the position is where it was asked to be.
    if (m_shared->doneOpenSeq == m_shared->openSeq && m_shared->opened) {
        m_shared->position = qBound<qint64>(0, positionMs, m_shared->length);
        m_shared->positionReadAt = steadyMs();
    }
    m_shared->wake.notify_all();
}

qint64 ThreadedMediaPlayer::length() const
{
    requireOpen();
    std::lock_guard lock(m_shared->mutex);
    return m_shared->doneOpenSeq == m_shared->openSeq ? m_shared->length : 0;
}

qint64 ThreadedMediaPlayer::position() const
{
    if (!m_open)
        return 0;
    std::lock_guard lock(m_shared->mutex);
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
    std::lock_guard lock(m_shared->mutex);
    ++m_shared->openSeq;
    m_shared->wantOpen = false;
    m_shared->openPath.clear();
    m_shared->playing = false;
    m_shared->wake.notify_all();
}

bool ThreadedMediaPlayer::isOpen() const
{
    return m_open;
}

bool ThreadedMediaPlayer::isLoading() const
{
    if (!m_open)
        return false;
    std::lock_guard lock(m_shared->mutex);
    return m_shared->doneOpenSeq != m_shared->openSeq;
}

void ThreadedMediaPlayer::prepare(const QString &path)
{
    std::lock_guard lock(m_shared->mutex);
    ++m_shared->prepareSeq;
    m_shared->preparePath = path;
    m_shared->wake.notify_all();
    m_watchTimer.start();
}

void ThreadedMediaPlayer::watch()
{
    bool stuck = false;
    {
        std::lock_guard lock(m_shared->mutex);
        const Shared &s = *m_shared;
        // A sound asked for after the call began has its own time.
        stuck = s.busy && steadyMs() - qMax(s.busySince, m_openedAt) >= m_deadlineMs;
        const bool idle =
            !s.busy && s.doneOpenSeq == s.openSeq && s.doneTransportSeq == s.transportSeq;
        if (!stuck && idle && !m_open) {
            m_watchTimer.stop();
            return;
        }
    }
    if (!stuck)
        return;

    const bool wasOpen = m_open;
    bool threadless = false;
    {
        std::lock_guard lock(m_shared->mutex);
        threadless = m_shared->threadless;
    }
    if (threadless) {
        startWorker();
    } else if (*m_stuck < MaxStuckWorkers) {
        // Give that thread up and carry on with a fresh one, with nothing
        // open, since the sound did not start in time.
        ++m_abandoned;
        ++*m_stuck;
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->quit = true;
            m_shared->abandoned = true;
            m_shared->owner = nullptr;
            m_shared->wake.notify_all();
        }
        startWorker();
    } else if (wasOpen) {
        // Too many are left behind already: this one is kept and takes the
        // next calls once it returns; the sound it holds has failed.
        close();
    }
    if (wasOpen)
        failed(deadlineText(m_fileName, m_deadlineMs));
}

void ThreadedMediaPlayer::onWorkerFailure(quint64 openSeq, const QString &text, bool closed)
{
    {
        std::lock_guard lock(m_shared->mutex);
        if (openSeq != m_shared->openSeq)
            return; // about a sound already replaced
    }
    if (!m_open)
        return;
    if (closed) {
        failed(text);
        return;
    }
    if (m_failureHandler)
        m_failureHandler(text);
}

void ThreadedMediaPlayer::onWorkerStarted(quint64 openSeq)
{
    {
        std::lock_guard lock(m_shared->mutex);
        if (openSeq != m_shared->openSeq)
            return;
    }
    if (m_open && m_startedHandler)
        m_startedHandler();
}

void ThreadedMediaPlayer::failed(const QString &text)
{
    m_open = false;
    m_transport = Transport::Stop;
    if (m_failureHandler)
        m_failureHandler(text);
}
