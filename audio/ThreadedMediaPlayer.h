#pragma once

#include "audio/IMediaPlayer.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>

// A media player whose calls never wait. The work is done by an inner player
// (the GStreamer one) on a thread of its own: a sound server that hangs can
// stop that thread, never the caller's, which runs the window and the clock.
//
// The caller's calls say what is wanted (this file open, playing from there,
// stopped); the thread brings the inner player there, newest wish first, and
// reports back what it has reached, so the answers of length(), position()
// and isOpen() come from the last report. While the thread is still opening,
// isLoading() is true.
//
// The inner player tells the thread, through its handlers, when a sound is
// heard and what failed later; a call that throws OutputError means the sound
// output could not be reached. Such a sound stays open: its position runs on
// with the wall clock, and the thread tries the output again every
// RetryIntervalMs, for as long as the sound is wanted playing and has time
// left, then plays it from where it would be by then. An open that meets no
// output is tried again the same way until the sound is due, and only a sound
// due to play and not heard is reported. Each loss is reported once; the
// started handler says each time the sound is heard.
//
// An inner call that has not returned after the deadline leaves its thread
// stuck: the thread is left behind to finish on its own, the open sound is
// reported once as failed and counts as closed, and a fresh thread with a
// fresh inner player takes the next call, so a sound server that comes back
// (restarted, or started late) is heard at the next sound. At most
// MaxStuckWorkers threads are left behind at once; beyond that the stuck one
// is kept, and takes the next calls once it returns.
class ThreadedMediaPlayer : public QObject, public IMediaPlayer
{
    Q_OBJECT
public:
    // Makes the inner player; called on the player's thread, once per thread.
    using Factory = std::function<std::unique_ptr<IMediaPlayer>()>;
    // The quick checks that open() makes at once (see
    // GstMediaPlayer::problemWithFile): a text means open() throws it.
    using FileCheck = std::function<QString(const QString &path)>;

    static constexpr int MaxStuckWorkers = 3;
    static constexpr int RetryIntervalMs = 300;

    explicit ThreadedMediaPlayer(Factory factory, FileCheck fileCheck = {}, int deadlineMs = 2000,
                                 QObject *parent = nullptr);
    ~ThreadedMediaPlayer() override;

    void setFileName(const QString &path) override { m_fileName = path; }
    QString fileName() const override { return m_fileName; }
    void open() override;
    void play() override;
    void stop() override;
    void togglePause() override;
    void seek(qint64 positionMs) override;
    qint64 length() const override;
    qint64 position() const override;
    void close() override;
    bool isOpen() const override;
    void prepare(const QString &path) override;
    void playAt(qint64 epochMs) override;
    bool isLoading() const override;
    void setFailureHandler(std::function<void(const QString &)> handler) override
    {
        m_failureHandler = std::move(handler);
    }
    void setStartedHandler(std::function<void()> handler) override
    {
        m_startedHandler = std::move(handler);
    }

    // How long the inner player's output takes from play() to its first
    // sound: a play at a set time begins that much before it.
    void setStartLatencyMs(int ms);

    // How many threads were given up on as stuck, for tests and the log.
    int abandonedWorkers() const { return m_abandoned; }
    // Player threads of all players still running, stuck ones included.
    static int runningWorkers();

    // What the caller last asked of playback.
    enum class Transport
    {
        Stop,
        Pause,
        Play,
        PlayAt
    };
    struct Shared;

private slots:
    // A failure the thread met, for the open it names; closed says whether
    // the file is closed by it.
    void onWorkerFailure(quint64 openSeq, const QString &text, bool closed);
    // The sound of that open is heard.
    void onWorkerStarted(quint64 openSeq);

private:
    void requireOpen() const;
    void want(Transport transport, qint64 atEpochMs = 0);
    void startWorker();
    // Checks whether the thread is stuck in a call; gives it up when it is.
    void watch();
    void failed(const QString &text);

    Factory m_factory;
    FileCheck m_fileCheck;
    int m_deadlineMs;
    std::shared_ptr<Shared> m_shared;
    // Threads of this player left behind inside a call and not yet ended.
    std::shared_ptr<std::atomic<int>> m_stuck = std::make_shared<std::atomic<int>>(0);
    QString m_fileName;
    // Whether, as far as the caller is concerned, a file is open and playing.
    bool m_open = false;
    Transport m_transport = Transport::Stop;
    std::function<void(const QString &)> m_failureHandler;
    std::function<void()> m_startedHandler;
    QTimer m_watchTimer;
    int m_abandoned = 0;
    qint64 m_openedAt = 0; // steady ms of the last open()
    int m_startLatencyMs = 0;
};
