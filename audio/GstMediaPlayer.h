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
class GstMediaPlayer : public IMediaPlayer
{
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
    bool isOpen() const override { return m_pipeline != nullptr; }
    void prepare(const QString &path) override;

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
    // A prerolled pipeline for the file, or null with the reason.
    GstElement *readyPipeline(const QString &path, QString &reason) const;
    // The prepared pipeline when it is for this file and still good; the
    // prepared one is dropped either way.
    GstElement *takePrepared(const QString &path);
    // Size and time of change: a file replaced since it was prepared is
    // opened anew.
    static QString fileStamp(const QString &path);
    qint64 findLength() const;
    void requireOpen() const;
    // Takes the end of the stream and playback errors off the bus.
    void pollBus() const;
    void seekPipeline(qint64 positionMs) const;
    void waitForState() const;

    QString m_fileName;
    GstElement *m_pipeline = nullptr;
    qint64 m_length = 0;
    mutable Mode m_mode = Mode::Stopped;
    // At the end: the stream ended, or a seek went to the length.
    mutable bool m_atEnd = false;
    mutable qint64 m_lastPosition = 0;
    // When the end of the stream was seen (monotonic ms), -1 when not seen.
    mutable qint64 m_endSeenAt = -1;
    // Where the sound stood when it last began to play or was sought.
    mutable qint64 m_playFrom = 0;
    GstElement *m_prepared = nullptr;
    QString m_preparedPath;
    QString m_preparedFile;
};
