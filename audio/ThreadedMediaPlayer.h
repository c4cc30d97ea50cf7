#pragma once

#include "audio/IMediaPlayer.h"

#include <QObject>
#include <QTimer>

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
// An open or a start that has not got through after the deadline counts as
// failed: the failure handler hears of it once, the file counts as closed,
// and the stuck thread is left behind to finish on its own. A fresh thread
// with a fresh inner player takes the next call, so a sound server that comes
// back (restarted, or started late) is heard at the next sound.
class ThreadedMediaPlayer : public QObject, public IMediaPlayer
{
    Q_OBJECT
public:
    // Makes the inner player; called on the player's thread, once per thread.
    using Factory = std::function<std::unique_ptr<IMediaPlayer>()>;
    // The quick checks that open() makes at once (see
    // GstMediaPlayer::problemWithFile): a text means open() throws it.
    using FileCheck = std::function<QString(const QString &path)>;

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
    // A failure the thread met, for the open it names.
    void onWorkerFailure(quint64 openSeq, const QString &text);

private:
    void requireOpen() const;
    void want(Transport transport, qint64 atEpochMs = 0);
    void startWorker();
    // Checks whether the thread got through in time; gives it up when not.
    void watch();
    void failed(const QString &text);

    Factory m_factory;
    FileCheck m_fileCheck;
    int m_deadlineMs;
    std::shared_ptr<Shared> m_shared;
    QString m_fileName;
    // Whether, as far as the caller is concerned, a file is open and playing.
    bool m_open = false;
    Transport m_transport = Transport::Stop;
    std::function<void(const QString &)> m_failureHandler;
    QTimer m_watchTimer;
    int m_abandoned = 0;
    int m_startLatencyMs = 0;
};
