#pragma once

#include "audio/AudioWorker.h"
#include "audio/IMediaPlayer.h"
#include "audio/IMixer.h"

#include <functional>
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
// The inner player tells the thread, through its signals, when a sound is
// heard and what failed later; a call that throws OutputError means the sound
// output could not be reached. Such a sound stays open: its position runs on
// with the wall clock, and the thread tries the output again every
// RetryIntervalMs, for as long as the sound is wanted playing and has time
// left, then plays it from where it would be by then. An open that meets no
// output is tried again the same way until the sound is due, and only a sound
// due to play and not heard is reported. Each loss is reported once;
// started() says each time the sound is heard. The thread reads the position
// while a sound plays, and says finished() when it has played to its end. A
// sound given a play length is halted by the thread itself when that much of
// it has been heard, timed from its first sound (the moment the inner play()
// was asked plus the start latency, or its return when that is later), not
// from when the caller gets round to it.
//
// An inner call that has not returned after the deadline leaves its thread
// stuck: the thread is left behind to finish on its own, the open sound is
// reported once as failed and counts as closed, and a fresh thread with a
// fresh inner player takes the next call, so a sound server that comes back
// (restarted, or started late) is heard at the next sound. At most
// MaxStuckWorkers threads are left behind at once; beyond that the stuck one
// is kept, and takes the next calls once it returns (see AudioWorker).
class ThreadedMediaPlayer : public IMediaPlayer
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
    void setPlayLengthMs(qint64 ms) override;
    bool isLoading() const override;

    // How long the inner player's output takes from play() to its first
    // sound: a play at a set time begins that much before it.
    void setStartLatencyMs(int ms);
    // Called on the player's thread right before each inner play(), with the
    // time the sound is due, and waited for: the master volume wanted for the
    // sound is put in place there (see IMixer::levelGate). Set before the
    // first sound.
    void setLevelGate(IMixer::LevelGate gate);

    // How many threads were given up on as stuck, for tests and the log.
    int abandonedWorkers() const;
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
    // The sound of that open, playing by that wish, has played to its end.
    void onWorkerFinished(quint64 openSeq, quint64 transportSeq);
    // The sound of that open did not get through its call in time.
    void onWorkerGivenUp(quint64 openSeq);

private:
    void requireOpen() const;
    void want(Transport transport, qint64 atEpochMs = 0);
    // The open file failed: it counts as closed.
    void fail(const QString &text);

    FileCheck m_fileCheck;
    int m_deadlineMs;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<AudioWorker> m_worker;
    QString m_fileName;
    // Whether, as far as the caller is concerned, a file is open and playing.
    bool m_open = false;
    Transport m_transport = Transport::Stop;
};
