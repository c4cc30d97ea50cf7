#pragma once

#include <QString>

#include <functional>

// One media player (the program has two: the bell player and the break-music
// player). Times are in milliseconds. Operations that need an open file throw
// PlayerError when none is open; Open throws PlayerError with a readable text
// when the file cannot be opened. A player has no volume of its own: loudness
// is the master volume.
class IMediaPlayer
{
public:
    virtual ~IMediaPlayer() = default;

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

    // A player whose work runs away from the caller's thread accepts open()
    // and play() at once and finishes them there. Until the open is done,
    // isLoading() is true, length() and position() are 0: whoever polls for
    // the end of a sound waits while it loads.
    virtual bool isLoading() const { return false; }
    // What fails after open() or play() has returned is handed to this
    // handler once, on the caller's thread, with a text like the one open()
    // throws. Two kinds, told apart by isOpen() when the handler runs:
    // - the file itself (no decoder reads it, it went away, it did not open in
    //   time): the file is closed;
    // - the sound output (the sound server went away, restarted, or refused
    //   the stream): the file stays open and the player keeps trying to reach
    //   the output for as long as the sound is wanted playing and has time
    //   left; when it is heard after all, from where it would be by then, the
    //   started handler says so.
    // A player that does all its work in the call throws what fails in the
    // call instead (OutputError for the output, the file staying open), and
    // hands over only what it finds failed later, from the call that finds
    // it (position(), say).
    virtual void setFailureHandler(std::function<void(const QString &)> handler)
    {
        Q_UNUSED(handler);
    }
    // Said, on the caller's thread, when a sound asked to play (play(),
    // playAt(), a resume) has reached the sound output: its first samples
    // went out, so it is heard. Said again when it is heard once more after
    // its output was lost. A player that does all its work in the call says
    // it from play() itself.
    virtual void setStartedHandler(std::function<void()> handler) { Q_UNUSED(handler); }
};
