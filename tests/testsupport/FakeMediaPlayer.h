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

    bool isPlaying() const;
    QString openFile() const { return m_openFile; }

    struct Event
    {
        QDateTime when;
        QString what; // "open", "play", "stop", "pause", "resume", "seek", "close"
        QString file;
    };
    QList<Event> log;
    QStringList calls() const; // "open:<file name>", "play", ...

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
};
