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
// PulseAudio's clock for a sound stream that has not yet played runs on from
// the stream's creation, and the first sound comes that much late: a file
// opened and played a second later would start a second late. So the first
// play() after open() starts the prepared stream only while it is fresh, as
// when a bell opens and plays at once; otherwise it builds a new one.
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
    qint64 findLength() const;
    // The first play after open (see above).
    void startFirstTime();
    // How long the sink's clock has run, in ms; -1 when it cannot tell.
    qint64 sinkClockAge() const;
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
    bool m_started = false; // played since open()
};
