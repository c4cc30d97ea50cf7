#pragma once

#include "audio/IMediaPlayer.h"

typedef struct _GstElement GstElement;

// A media player over a GStreamer playbin. Everything runs on the caller's
// thread: open() waits (bounded) for the file to be ready, and the bus is read
// whenever the caller asks for the position or changes the state, so no GLib
// main loop is needed.
//
// The pipeline's states stand for the player's modes: Stop and Pause are both
// PAUSED (the position is kept), Close is NULL. The sound goes to PulseAudio,
// or to ALSA when PulseAudio cannot be reached; never silently nowhere.
//
// prepare() readies a second pipeline for a file that is to play soon; open()
// of that file takes it over, so play() right after sounds within a few
// milliseconds. All calls may wait on the sound server: the program runs this
// player on a thread of its own (ThreadedMediaPlayer).
//
// A sound stream lives on one connection to the sound server. When the server
// goes away or restarts, a stream made ready before is dead although nothing
// says so: its output is checked before it is used, and a dead one is built
// anew. play() returns once the sound runs on the server (started() is said
// then) and throws OutputError, the file staying open, when the output
// cannot be reached. An output lost while the sound plays is found when the
// bus is read next (position(), say) and said by failed() with the file left
// open: the sound halts where it was, and the next play() builds its stream
// anew. A file that stops decoding is closed and said the same way. The end
// of a sound is found the same way: the position() that first reports the
// length says finished().
class GstMediaPlayer : public IMediaPlayer
{
    Q_OBJECT
public:
    GstMediaPlayer();
    ~GstMediaPlayer() override;
    GstMediaPlayer(const GstMediaPlayer &) = delete;
    GstMediaPlayer &operator=(const GstMediaPlayer &) = delete;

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
    bool isOpen() const override { return m_open; }
    void prepare(const QString &path) override;
    // Whether the last open() took a prepared pipeline over, for tests and
    // the latency bench.
    bool openedPrepared() const { return m_openedPrepared; }

    // From play() of an opened file to its first sound at the output: the
    // sound stream starting, measured on PulseAudio (a null sink, 4–6 ms).
    static constexpr int StartLatencyMs = 5;

    // What the file system already tells against playing the file, as the
    // text open() would throw; empty when nothing is known against it. Quick:
    // no GStreamer, no sound server.
    static QString problemWithFile(const QString &path);
    // Loads GStreamer and the plugins a sound needs, so that the first open
    // is as quick as later ones.
    static void warmUp();
    // The length of an MPEG audio (mp3, mp2) or ADTS AAC file from its frame
    // headers, for files whose container gives none: exact for a short file,
    // estimated from evenly spread samples of a long one, which is never read
    // whole. -1 when the file is neither.
    static qint64 lengthFromFrames(const QString &path);

private:
    enum class Mode
    {
        Stopped,
        Playing,
        Paused
    };

    // Builds and prerolls a pipeline for the file with the named sink; on
    // failure returns the reason and whether the sink was the failing part.
    GstElement *preroll(const QString &uri, const char *sinkName, QString &reason,
                        bool &sinkFailed) const;
    // A prerolled pipeline for the file, or null with the reason and whether
    // it was the sound output that failed.
    GstElement *readyPipeline(const QString &path, QString &reason, bool &outputFailed) const;
    // The prepared pipeline when it is for this file and still good; the
    // prepared one is dropped either way.
    GstElement *takePrepared(const QString &path, qint64 &length);
    // Size and time of change: a file replaced since it was prepared is
    // opened anew.
    static QString fileStamp(const QString &path);
    static qint64 findLength(GstElement *pipeline, const QString &path);
    void requireOpen() const;
    // Takes the end of the stream and errors off the bus. An error of the
    // output drops the pipeline (the file stays open); any other error closes
    // the file. Either is kept for failed() when the sound was
    // playing (the file's always).
    void pollBus() const;
    // Asks the sound server about the stream: a stream whose server went away
    // posts its error then, and pollBus() takes it.
    void checkOutput() const;
    // Says a failure found by pollBus().
    void reportFailure() const;
    // Says finished() once the end of a sound that played is heard.
    void reportEnd(qint64 position) const;
    // A new pipeline for the open file, sought to the position; throws
    // OutputError (the file stays open) or PlayerError (the file is closed).
    void rebuild(qint64 positionMs);
    // Sets the pipeline playing from where it stands, and returns once it is
    // heard; a stream found dead on the way is built anew once.
    void start();
    bool playingHeard() const;
    // Where the sound stands, from what is known now; the bus is not read.
    qint64 updatePosition() const;
    void seekPipeline(qint64 positionMs) const;
    void waitForState() const;
    QString lostText(const QString &reason) const;

    QString m_fileName;
    // The pipeline is dropped while the output is lost; the file stays open.
    mutable bool m_open = false;
    mutable GstElement *m_pipeline = nullptr;
    qint64 m_length = 0;
    mutable Mode m_mode = Mode::Stopped;
    // At the end: the stream ended, or a seek went to the length.
    mutable bool m_atEnd = false;
    mutable qint64 m_lastPosition = 0;
    // When the end of the stream was seen (monotonic ms), -1 when not seen.
    mutable qint64 m_endSeenAt = -1;
    // Where the sound stood when it last began to play or was sought.
    mutable qint64 m_playFrom = 0;
    // When the pipeline was last set playing (monotonic ms).
    mutable qint64 m_playingSince = 0;
    // When the output was last found alive (monotonic ms).
    mutable qint64 m_outputCheckedAt = 0;
    // A failure found by reading the bus, to be said.
    mutable QString m_failure;
    // The stream ended while playing; said once its end is heard.
    mutable bool m_endPending = false;
    GstElement *m_prepared = nullptr;
    QString m_preparedPath;
    QString m_preparedFile;
    qint64 m_preparedLength = -1;
    bool m_openedPrepared = false;
};
