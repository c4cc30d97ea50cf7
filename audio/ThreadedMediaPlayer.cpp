#include "audio/ThreadedMediaPlayer.h"

#include "core/Errors.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// While a sound plays, its position is read this often; between readings it
// is carried on by the time passed.
constexpr auto PositionPollInterval = 50ms;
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
    bool quit = false;  // the thread ends at its next look
    bool ended = false; // the thread has put its player away
    QPointer<ThreadedMediaPlayer> owner;

    // Wanted.
    quint64 openSeq = 0;
    bool wantOpen = false;
    QString openPath;
    qint64 openAskedAt = 0; // steady ms
    quint64 transportSeq = 0;
    quint64 transportForOpen = 0;
    Transport transport = Transport::Stop;
    qint64 playAtMs = 0; // wall ms, for PlayAt
    qint64 startLatencyMs = 0;
    qint64 transportDueAt = 0; // steady ms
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
    bool playing = false;
    quint64 doneTransportSeq = 0;
};

namespace {

using Shared = ThreadedMediaPlayer::Shared;
using Transport = ThreadedMediaPlayer::Transport;

// Calls the inner player with the lock released; returns the failure's text.
template <typename F> QString unlocked(std::unique_lock<std::mutex> &lock, F &&call)
{
    lock.unlock();
    QString failure;
    try {
        call();
    } catch (const VelorinError &e) {
        failure = e.text();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    lock.lock();
    return failure;
}

void readPosition(Shared &s, IMediaPlayer &inner, std::unique_lock<std::mutex> &lock)
{
    qint64 position = 0;
    bool open = false;
    unlocked(lock, [&] {
        open = inner.isOpen();
        position = open ? inner.position() : 0;
    });
    s.position = position;
    s.positionReadAt = steadyMs();
    // A sound that has played to its end has stopped there.
    if (!open || position >= s.length)
        s.playing = false;
}

void report(Shared &s, quint64 openSeq, const QString &text)
{
    // Under the lock: the owner clears it before it goes away.
    if (s.owner)
        QMetaObject::invokeMethod(s.owner.data(), "onWorkerFailure", Qt::QueuedConnection,
                                  Q_ARG(quint64, openSeq), Q_ARG(QString, text));
}

// Waits until the wall-clock time given, or until something new is wanted;
// returns whether the time came.
bool waitForWallTime(Shared &s, std::unique_lock<std::mutex> &lock, qint64 atMs,
                     quint64 transportSeq, quint64 openSeq)
{
    for (;;) {
        if (s.quit || s.transportSeq != transportSeq || s.openSeq != openSeq)
            return false;
        const qint64 left = atMs - wallMs();
        if (left <= 0)
            return true;
        // Waking a little early and looking again keeps to the millisecond
        // even when the wall clock is set meanwhile.
        s.wake.wait_for(lock, std::chrono::milliseconds(left > 20 ? left - 10 : left));
    }
}

void runWorker(std::shared_ptr<Shared> shared, ThreadedMediaPlayer::Factory factory)
{
    Shared &s = *shared;
    ++g_runningWorkers;
    std::unique_ptr<IMediaPlayer> inner = factory();
    quint64 openSeq = 0;
    quint64 transportSeq = 0;
    quint64 seekSeq = 0;
    quint64 prepareSeq = 0;

    std::unique_lock lock(s.mutex);
    while (!s.quit) {
        if (s.openSeq != openSeq) {
            openSeq = s.openSeq;
            const bool wanted = s.wantOpen;
            const QString path = s.openPath;
            qint64 length = 0;
            const QString failure = unlocked(lock, [&] {
                inner->close();
                if (!wanted)
                    return;
                inner->setFileName(path);
                inner->open();
                length = inner->length();
            });
            if (s.openSeq != openSeq)
                continue; // overtaken while opening: the newer wish first
            s.doneOpenSeq = openSeq;
            s.opened = wanted && failure.isEmpty();
            s.length = s.opened ? length : 0;
            s.position = 0;
            s.positionReadAt = steadyMs();
            s.playing = false;
            if (wanted && !failure.isEmpty())
                report(s, openSeq, failure);
            continue;
        }
        if (s.seekSeq != seekSeq) {
            seekSeq = s.seekSeq;
            if (s.seekForOpen == openSeq && s.opened) {
                const qint64 target = s.seekMs;
                unlocked(lock, [&] { inner->seek(target); });
                readPosition(s, *inner, lock);
            }
            continue;
        }
        if (s.transportSeq != transportSeq) {
            const quint64 seq = s.transportSeq;
            const Transport transport = s.transport;
            const qint64 atMs = s.playAtMs;
            if (s.transportForOpen != openSeq || !s.opened) {
                transportSeq = seq;
                s.doneTransportSeq = seq;
                continue;
            }
            QString failure;
            if (transport == Transport::PlayAt) {
                // From the beginning: a file just opened is there already.
                if (s.position != 0)
                    failure = unlocked(lock, [&] { inner->seek(0); });
                if (!waitForWallTime(s, lock, atMs - s.startLatencyMs, seq, openSeq))
                    continue; // a newer wish came meanwhile
            }
            transportSeq = seq;
            if (failure.isEmpty()) {
                failure = unlocked(lock, [&] {
                    // Stop and Pause both halt where the sound is.
                    if (transport == Transport::Play || transport == Transport::PlayAt)
                        inner->play();
                    else
                        inner->stop();
                });
            }
            s.doneTransportSeq = seq;
            s.playing = failure.isEmpty() &&
                        (transport == Transport::Play || transport == Transport::PlayAt);
            readPosition(s, *inner, lock); // a sound already at its end is not playing
            if (!failure.isEmpty()) {
                s.opened = false;
                report(s, openSeq, failure);
            }
            continue;
        }
        if (s.prepareSeq != prepareSeq) {
            prepareSeq = s.prepareSeq;
            const QString path = s.preparePath;
            unlocked(lock, [&] { inner->prepare(path); });
            continue;
        }
        if (s.playing) {
            s.wake.wait_for(lock, PositionPollInterval);
            if (!s.quit && s.playing)
                readPosition(s, *inner, lock);
        } else {
            s.wake.wait(lock);
        }
    }
    lock.unlock();
    inner.reset(); // the player is put away on the thread that used it
    lock.lock();
    s.ended = true;
    s.finished.notify_all();
    --g_runningWorkers;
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
    std::thread(runWorker, m_shared, m_factory).detach();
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
        m_shared->openAskedAt = steadyMs();
        m_shared->playing = false;
        m_shared->wake.notify_all();
    }
    m_open = problem.isEmpty();
    m_transport = Transport::Stop;
    if (!problem.isEmpty())
        throw PlayerError(problem);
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
    // A start at a time ahead is due from that time on.
    m_shared->transportDueAt =
        steadyMs() + (transport == Transport::PlayAt ? qMax<qint64>(0, atEpochMs - wallMs()) : 0);
    if (transport == Transport::Stop || transport == Transport::Pause)
        m_shared->playing = false;
    m_shared->wake.notify_all();
    m_transport = transport;
    if (transport == Transport::Play || transport == Transport::PlayAt)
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
}

void ThreadedMediaPlayer::watch()
{
    if (!m_open) {
        m_watchTimer.stop();
        return;
    }
    qint64 dueSince = -1;
    {
        std::lock_guard lock(m_shared->mutex);
        const Shared &s = *m_shared;
        if (s.doneOpenSeq != s.openSeq) {
            dueSince = s.openAskedAt;
        } else if (s.doneTransportSeq != s.transportSeq &&
                   (s.transport == Transport::Play || s.transport == Transport::PlayAt)) {
            dueSince = s.transportDueAt;
        }
    }
    if (dueSince < 0) {
        m_watchTimer.stop(); // got through
        return;
    }
    if (steadyMs() - dueSince < m_deadlineMs)
        return;

    // Stuck: give that thread up and carry on with a fresh one, with nothing
    // open, since the sound did not start in time.
    ++m_abandoned;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->quit = true;
        m_shared->owner = nullptr;
        m_shared->wake.notify_all();
    }
    startWorker();
    m_watchTimer.stop();
    failed(deadlineText(m_fileName, m_deadlineMs));
}

void ThreadedMediaPlayer::onWorkerFailure(quint64 openSeq, const QString &text)
{
    {
        std::lock_guard lock(m_shared->mutex);
        if (openSeq != m_shared->openSeq)
            return; // about a sound already replaced
    }
    failed(text);
}

void ThreadedMediaPlayer::failed(const QString &text)
{
    m_open = false;
    m_transport = Transport::Stop;
    if (m_failureHandler)
        m_failureHandler(text);
}
