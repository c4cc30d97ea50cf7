#pragma once

#include "audio/IMediaPlayer.h"

#include "core/IClock.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <memory>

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
// A sound that plays to its end on the fake clock says finished() at that
// instant, from a timer of the clock.
//
// A test can make the player load (isLoading(), length and position 0, as
// the contract says), fail late, lose its output, say when a start reaches
// the output, and end a sound at once.
class FakeMediaPlayer : public IMediaPlayer
{
    Q_OBJECT
public:
    explicit FakeMediaPlayer(FakeClock &clock);
    ~FakeMediaPlayer() override;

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
    // Only noted, on the start it is for: the caller's stop() ends the sound.
    void setPlayLengthMs(qint64 ms) override { m_playLengthMs = ms; }
    bool isLoading() const override { return m_loading && isOpen(); }

    bool isPlaying() const;
    QString openFile() const { return m_openFile; }
    QString preparedPath() const { return m_preparedPath; }
    // While set, an open file is still loading.
    void setLoading(bool loading) { m_loading = loading; }
    // A failure after open() or play() returned: the file is closed and
    // failed() says so.
    void failLate(const QString &text);
    // By default a start is heard at once: play() and playAt() say started()
    // before they return. With heardAtOnce false a test says when, with
    // reachOutput().
    void setHeardAtOnce(bool atOnce) { m_heardAtOnce = atOnce; }
    // The sound output took the sound: started() is said.
    void reachOutput();
    // The sound output went away: failed() says so, the file stays open (the
    // player would keep trying to reach the output).
    void loseOutput(const QString &text);
    // The playing sound is at its end now, as if it had played there:
    // finished() is said. Nothing happens when none plays.
    void finish();

    struct Event
    {
        QDateTime when;
        // "prepare", "open", "play", "playAt", "stop", "pause", "resume",
        // "seek", "close"
        QString what;
        QString file;            // the open file; for "prepare" the path prepared
        QDateTime target = {};   // for "playAt", when the first sound is due
        qint64 playLengthMs = 0; // for "play" and "playAt", the length it was given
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
    // Aims the end timer at the end of the playing sound, or stops it.
    void aimEnd();
    void onEndDue();

    const FakeClock &m_clock;
    std::unique_ptr<ITimer> m_endTimer;
    QHash<QString, qint64> m_files;
    QString m_fileName;
    QString m_openFile;
    qint64 m_length = 0;
    Mode m_mode = Mode::Stopped;
    qint64 m_position = 0;      // position when last halted, or when play started
    qint64 m_playStartedAt = 0; // monotonic time of play, while playing
    QString m_preparedPath;
    qint64 m_playLengthMs = 0;
    bool m_loading = false;
    bool m_heardAtOnce = true;
};
