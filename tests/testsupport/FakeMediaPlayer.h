#pragma once

#include "audio/IMediaPlayer.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

class FakeClock;

// A media player on simulated time that keeps the player contract, as the
// real player does (TestPlayerContract runs the same cases on both): files are
// known by path with a length; an unknown path fails to open. Position moves
// with the fake clock while playing. Like the real player it is stopped,
// playing or paused: only a paused player resumes on togglePause, and one that
// has played to its end has stopped there. Every call is logged with the wall
// time.
//
// prepare() only remembers the path. playAt() plays from 0, the position
// starting to move at the target time when that lies ahead on the fake clock.
// A test can make the player load (isLoading(), length and position 0, as
// the contract says), fail late through the failure handler, lose its output,
// and say when a start reaches the output.
class FakeMediaPlayer : public IMediaPlayer
{
public:
    explicit FakeMediaPlayer(const FakeClock &clock) : m_clock(clock) {}

    // Makes a file playable with the given length.
    void addFile(const QString &path, qint64 lengthMs) { m_files.insert(path, lengthMs); }
    void removeFile(const QString &path) { m_files.remove(path); }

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
    bool isOpen() const override { return !m_openFile.isEmpty(); }
    void prepare(const QString &path) override;
    void playAt(qint64 epochMs) override;
    bool isLoading() const override { return m_loading && isOpen(); }
    void setFailureHandler(std::function<void(const QString &)> handler) override
    {
        m_failureHandler = std::move(handler);
    }
    void setStartedHandler(std::function<void()> handler) override
    {
        m_startedHandler = std::move(handler);
    }

    bool isPlaying() const;
    QString openFile() const { return m_openFile; }
    QString preparedPath() const { return m_preparedPath; }
    // While set, an open file is still loading.
    void setLoading(bool loading) { m_loading = loading; }
    // A failure after open() or play() returned: the file is closed and the
    // handler, if any, told.
    void failLate(const QString &text);
    // By default a start is heard at once: play() and playAt() call the
    // started handler before they return. With heardAtOnce false a test says
    // when, with reachOutput().
    void setHeardAtOnce(bool atOnce) { m_heardAtOnce = atOnce; }
    // The sound output took the sound: the started handler is told.
    void reachOutput();
    // The sound output went away: the handler hears of it, the file stays
    // open (the player would keep trying to reach the output).
    void loseOutput(const QString &text);

    struct Event
    {
        QDateTime when;
        // "prepare", "open", "play", "playAt", "stop", "pause", "resume",
        // "seek", "close"
        QString what;
        QString file;          // the open file; for "prepare" the path prepared
        QDateTime target = {}; // for "playAt", when the first sound is due
    };
    QList<Event> log;
    // "prepare:<file name>", "open:<file name>", "play", "playAt", ...
    QStringList calls() const;

private:
    enum class Mode
    {
        Stopped,
        Playing,
        Paused
    };

    qint64 now() const;
    void record(const QString &what);
    void requireOpen() const;
    // A player that has played to its end stops there.
    void stopAtEnd();

    const FakeClock &m_clock;
    QHash<QString, qint64> m_files;
    QString m_fileName;
    QString m_openFile;
    qint64 m_length = 0;
    Mode m_mode = Mode::Stopped;
    qint64 m_position = 0;      // position when last halted, or when play started
    qint64 m_playStartedAt = 0; // monotonic time of play, while playing
    QString m_preparedPath;
    bool m_loading = false;
    bool m_heardAtOnce = true;
    std::function<void(const QString &)> m_failureHandler;
    std::function<void()> m_startedHandler;
};
