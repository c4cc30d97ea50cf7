#pragma once

#include <QString>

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
};
