#include "audio/GstSoundProbe.h"

#include "audio/GstMediaPlayer.h"

#include <QFile>
#include <QFileInfo>

#include <gst/gst.h>

namespace {

constexpr GstClockTime Timeout = GstSoundProbe::TimeoutMs * GST_MSECOND;

// playbin's "flags": audio only.
constexpr int PlayFlagAudio = 0x2;

bool gstreamerReady()
{
    // Loads GStreamer as the player does, decoder ranks included, so that
    // the file is read by the decoder that will play it.
    GstMediaPlayer::warmUp();
    return gst_init_check(nullptr, nullptr, nullptr);
}

// Brings the pipeline to PAUSED, that is up to its first buffer at the sink,
// within the time-out; the error's text when it does not get there.
QString preroll(GstElement *pipeline)
{
    GstStateChangeReturn result = gst_element_set_state(pipeline, GST_STATE_PAUSED);
    if (result != GST_STATE_CHANGE_FAILURE)
        result = gst_element_get_state(pipeline, nullptr, nullptr, Timeout);
    QString failure;
    GstBus *bus = gst_element_get_bus(pipeline);
    // The error's text may reach the bus a little after the state change failed.
    const GstClockTime errorWait = result == GST_STATE_CHANGE_FAILURE ? GST_SECOND / 2 : 0;
    if (GstMessage *message = gst_bus_timed_pop_filtered(bus, errorWait, GST_MESSAGE_ERROR)) {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        failure = QString::fromUtf8(error ? error->message : "?");
        g_clear_error(&error);
        gst_message_unref(message);
    } else if (result == GST_STATE_CHANGE_ASYNC) {
        failure = QStringLiteral("zamanında okunamadı");
    } else if (result == GST_STATE_CHANGE_FAILURE) {
        failure = QStringLiteral("okunamadı");
    }
    gst_object_unref(bus);
    return failure;
}

void drop(GstElement *pipeline)
{
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

bool outputOpens(const char *sinkName)
{
    GstElement *pipeline = gst_pipeline_new(nullptr);
    GstElement *source = gst_element_factory_make("audiotestsrc", nullptr);
    GstElement *sink = gst_element_factory_make(sinkName, nullptr);
    if (!pipeline || !source || !sink) {
        for (GstElement *element : {pipeline, source, sink}) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        return false;
    }
    gst_object_ref_sink(pipeline);
    // Silence, and only prerolled: a paused stream is made on the output but
    // nothing is heard.
    g_object_set(source, "num-buffers", 1, "volume", 0.0, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, sink, nullptr);
    const bool linked = gst_element_link(source, sink);
    const bool opens = linked && preroll(pipeline).isEmpty();
    drop(pipeline);
    return opens;
}

} // namespace

ISoundProbe::FileVerdict GstSoundProbe::checkFile(const QString &path)
{
    using Kind = FileVerdict::Kind;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {Kind::Missing, QStringLiteral("Dosya bulunamadı.")};
    if (info.isDir())
        return {Kind::Unreadable, QStringLiteral("Bu bir klasör, ses dosyası değil.")};
    if (info.size() == 0)
        return {Kind::Unreadable, QStringLiteral("Dosya boş.")};
    if (!gstreamerReady())
        return {Kind::Unreadable, QStringLiteral("GStreamer başlatılamadı.")};

    GstElement *pipeline = gst_element_factory_make("playbin", nullptr);
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    if (!pipeline || !sink) {
        for (GstElement *element : {pipeline, sink}) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        return {Kind::Unreadable, QStringLiteral("GStreamer eklentisi eksik.")};
    }
    gst_object_ref_sink(pipeline);
    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    g_object_set(pipeline, "uri", uri, "audio-sink", sink, "flags", PlayFlagAudio, nullptr);
    g_free(uri);

    QString failure = preroll(pipeline);
    if (failure.isEmpty()) {
        int audioStreams = 0;
        g_object_get(pipeline, "n-audio", &audioStreams, nullptr);
        if (audioStreams == 0)
            failure = QStringLiteral("dosyada ses yok");
    }
    drop(pipeline);
    if (!failure.isEmpty())
        return {Kind::Unreadable, QStringLiteral("Çözülemedi: %1").arg(failure)};
    return {};
}

bool GstSoundProbe::outputPresent()
{
    if (!gstreamerReady())
        return false;
    // As the player does: ALSA only when PulseAudio cannot be reached.
    return outputOpens("pulsesink") || outputOpens("alsasink");
}
