#pragma once

#include <QObject>
#include <QString>

// One media player (the program has two: the bell player and the break-music
// player). Times are in milliseconds. Operations that need an open file throw
// PlayerError when none is open; Open throws PlayerError with a readable text
// when the file cannot be opened. A player has no volume of its own: loudness
// is the master volume.
//
// What happens after a call has returned is said by signals, on the caller's
// thread: started() when a sound is heard, finished() when it has played to
// its end, failed() when it cannot go on.
class IMediaPlayer : public QObject
{
    Q_OBJECT
public:
    // What failed() is about.
    enum class Failure
    {
        // The file itself: no decoder reads it, it went away, it did not open
        // in time. The file is closed.
        File,
        // The sound output: the sound server went away, restarted, or refused
        // the stream. The file stays open and the player keeps trying to reach
        // the output for as long as the sound is wanted playing and has time
        // left; when it is heard after all, from where it would be by then,
        // started() says so.
        Output
    };
    Q_ENUM(Failure)

    using QObject::QObject;

    // Full path of the file for the next open(). Allowed with no file open.
    virtual void setFileName(const QString &path) = 0;
    virtual QString fileName() const = 0;
    // Closes this player's open file, if any, then opens fileName(). Synchronous:
    // when it returns, length() is known. Throws PlayerError on failure (and
    // then no file is open).
    virtual void open() = 0;
    // Plays from the current position; at the end position starts from 0.
    virtual void play() = 0;
    // Halts playback; the file stays open and the position is kept.
    virtual void stop() = 0;
    // Playing becomes paused, paused becomes playing, else nothing.
    virtual void togglePause() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual qint64 length() const = 0;
    // No error with no file open; the value is then meaningless (0).
    // Reports at most length() - 1 until the end of the stream, then length().
    virtual qint64 position() const = 0;
    // Closes the open file; does nothing when none is open.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Getting ready ahead of time. A sound that must start on a boundary (a
    // bell on its minute) is prepared a few seconds before: the file found,
    // decoding ready, so that an open() of the same path afterwards is quick.
    // Preparing another path drops what was prepared. Never throws: a file
    // that cannot be prepared fails at its open(). A player that cannot get
    // ready ahead simply does nothing.
    virtual void prepare(const QString &path) { Q_UNUSED(path); }
    // Plays the open file from its beginning so that its first sound is heard
    // at the given wall-clock time (milliseconds since the epoch). A time
    // already past plays at once, still from the beginning: never clipped.
    virtual void playAt(qint64 epochMs)
    {
        Q_UNUSED(epochMs);
        seek(0);
        play();
    }

    // A sound that must last a set time (a bell cut at its duration): the
    // sound started by the next play() or playAt() halts, as by stop(), once
    // it has been heard this long, counted from its first sound at the
    // output, so that a start a little late does not shorten it. 0 or less:
    // it plays on. open() clears it. A player that cannot time this leaves
    // the halt to its caller's stop().
    virtual void setPlayLengthMs(qint64 ms) { Q_UNUSED(ms); }

    // A player whose work runs away from the caller's thread accepts open()
    // and play() at once and finishes them there. Until the open is done,
    // isLoading() is true, length() and position() are 0.
    virtual bool isLoading() const { return false; }

signals:
    // A sound asked to play (play(), playAt(), a resume) has reached the sound
    // output: its first samples went out, so it is heard. Said again when it
    // is heard once more after its output was lost. A player that does all its
    // work in the call says it from play() itself.
    void started();
    // The playing sound has reached its end by itself (not stopped, not
    // closed): position() is length() now. Said once per time it plays to its
    // end. A player that does all its work in the call says it from the call
    // that finds the end (position(), say).
    void finished();
    // What fails after open() or play() has returned, said once, with a text
    // like the one open() throws. A player that does all its work in the call
    // throws what fails in the call instead (OutputError for the output, the
    // file staying open), and says only what it finds failed later, from the
    // call that finds it (position(), say).
    void failed(const QString &text, IMediaPlayer::Failure kind);
};
