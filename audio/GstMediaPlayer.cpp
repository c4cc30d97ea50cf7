#include "audio/GstMediaPlayer.h"

#include "core/Errors.h"

#include <QFile>
#include <QFileInfo>

#include <gst/gst.h>
#include <mpg123.h>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

// How long open() waits for the file to be ready to play. A local file is
// ready in milliseconds; this only bounds a hung sound server or device.
constexpr GstClockTime OpenTimeout = 5 * GST_SECOND;
constexpr GstClockTime SeekTimeout = 2 * GST_SECOND;
constexpr GstClockTime ErrorTextTimeout = GST_SECOND / 2;

// The sound output's buffer. The sink fills it as fast as it is emptied (see
// preroll()), so this is how far what has been decoded runs ahead of what is
// heard: the end of the stream is seen that much before the last sound.
constexpr gint64 OutputBufferMs = 50;

// playbin's "flags": audio only. No video or subtitles, and no software volume
// stage, since a player has no volume of its own.
constexpr int PlayFlagAudio = 0x2;

// Initialises GStreamer once per process; returns the failure, if any.
QString initGstreamer()
{
    static std::once_flag once;
    static QString failure;
    std::call_once(once, [] {
        GError *error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            failure = QString::fromUtf8(error ? error->message : "gst_init");
            g_clear_error(&error);
            return;
        }
        // MP3, the bells' usual format, is decoded by libmpg123 rather than by
        // the general decoder of libav, which ranks the same and would win by
        // its name: that one brings some forty megabytes of libraries into
        // the program for a bell.
        if (GstPluginFeature *mpg123 =
                gst_registry_lookup_feature(gst_registry_get(), "mpg123audiodec")) {
            gst_plugin_feature_set_rank(mpg123, GST_RANK_PRIMARY + 1);
            gst_object_unref(mpg123);
        }
    });
    return failure;
}

// Only the end of the stream and errors are read from the bus; everything
// else is dropped at once so that messages do not pile up between polls.
GstBusSyncReply keepEndsAndErrors(GstBus *, GstMessage *message, gpointer)
{
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    return (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) ? GST_BUS_PASS : GST_BUS_DROP;
}

QString openFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("Dosya açılamadı: %1\n%2").arg(path, reason);
}

// A clear reason for what the file system already tells, before GStreamer
// turns it into a less readable message.
QString fileProblem(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("Dosya adı verilmemiş.");
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("Dosya bulunamadı.");
    if (info.isDir())
        return QStringLiteral("Bu bir klasör, ses dosyası değil.");
    if (!info.isFile())
        return QStringLiteral("Bu bir ses dosyası değil.");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM)
            return QStringLiteral("Dosya okunamıyor: okuma izni yok.");
        return QStringLiteral("Dosya okunamıyor.");
    }
    ::close(fd);
    if (info.size() == 0)
        return QStringLiteral("Dosya boş.");
    return {};
}

QString reasonFor(const GError *error, bool fromSink)
{
    QString reason;
    if (fromSink) {
        reason = QStringLiteral("Ses çıkışı açılamadı: ses sunucusu ya da ses aygıtı bulunamadı.");
    } else if (error->domain == GST_RESOURCE_ERROR) {
        reason = error->code == GST_RESOURCE_ERROR_NOT_FOUND ? QStringLiteral("Dosya bulunamadı.")
                                                             : QStringLiteral("Dosya okunamıyor.");
    } else if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN) {
        reason = QStringLiteral("Bu dosya çalınabilecek bir ses dosyası değil ya da biçimini "
                                "çözecek eklenti yüklü değil.");
    } else if (error->domain == GST_STREAM_ERROR) {
        reason = error->code == GST_STREAM_ERROR_CODEC_NOT_FOUND
                     ? QStringLiteral("Bu ses biçimini çözecek eklenti yüklü değil.")
                     : QStringLiteral("Bu dosya bir ses dosyası değil ya da bozuk.");
    } else {
        reason = QStringLiteral("Ses dosyası çalınamıyor.");
    }
    // GStreamer's own words help whoever has to look into it.
    return reason + QStringLiteral(" (%1)").arg(QString::fromUtf8(error->message));
}

bool containsElement(GstElement *bin, const char *factoryName)
{
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    bool found = false;
    bool done = false;
    while (!found && !done) {
        switch (gst_iterator_next(it, &item)) {
        case GST_ITERATOR_OK: {
            auto *element = GST_ELEMENT(g_value_get_object(&item));
            GstElementFactory *factory = gst_element_get_factory(element);
            found = factory && g_strcmp0(GST_OBJECT_NAME(factory), factoryName) == 0;
            g_value_reset(&item);
            break;
        }
        case GST_ITERATOR_RESYNC:
            gst_iterator_resync(it);
            break;
        default:
            done = true;
            break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

// Exact length of an MPEG audio file by reading every frame header. GStreamer
// knows no length for a variable-bitrate mp3 without a Xing header until it
// has played much of it.
qint64 scannedMpegLength(const QString &path)
{
    int error = MPG123_OK;
    mpg123_handle *handle = mpg123_new(nullptr, &error);
    if (!handle)
        return -1;
    mpg123_param(handle, MPG123_FLAGS, MPG123_QUIET, 0);
    qint64 result = -1;
    if (mpg123_open(handle, QFile::encodeName(path).constData()) == MPG123_OK) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_scan(handle) == MPG123_OK &&
            mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK && rate > 0) {
            const off_t samples = mpg123_length(handle);
            if (samples > 0)
                result = static_cast<qint64>(samples) * 1000 / rate;
        }
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    return result;
}

void dropPipeline(GstElement *&pipeline)
{
    if (!pipeline)
        return;
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    pipeline = nullptr;
}

qint64 steadyMs()
{
    return g_get_monotonic_time() / 1000;
}

} // namespace

GstMediaPlayer::GstMediaPlayer() = default;

GstMediaPlayer::~GstMediaPlayer()
{
    close();
    dropPipeline(m_prepared);
}

QString GstMediaPlayer::problemWithFile(const QString &path)
{
    if (const QString problem = fileProblem(path); !problem.isEmpty())
        return openFailure(path, problem);
    return {};
}

void GstMediaPlayer::warmUp()
{
    if (!initGstreamer().isEmpty())
        return;
    // Loading the decoders and the sound output takes a good part of a
    // second the first time; done here, no bell waits for it.
    for (const char *name :
         {"coreelements", "playback", "typefindfunctions", "mpg123", "audioparsers", "wavparse",
          "pulseaudio", "audioconvert", "audioresample", "volume"}) {
        if (GstPlugin *plugin = gst_plugin_load_by_name(name))
            gst_object_unref(plugin);
    }
}

GstElement *GstMediaPlayer::preroll(const QString &uri, const char *sinkName, QString &reason,
                                    bool &sinkFailed) const
{
    sinkFailed = false;
    GstElement *pipeline = gst_element_factory_make("playbin", nullptr);
    if (pipeline)
        gst_object_ref_sink(pipeline);
    GstElement *sink = gst_element_factory_make(sinkName, nullptr);
    if (!pipeline || !sink) {
        reason = QStringLiteral("GStreamer eklentisi eksik: %1")
                     .arg(QLatin1String(pipeline ? sinkName : "playbin"));
        sinkFailed = pipeline != nullptr;
        if (pipeline)
            gst_object_unref(pipeline);
        if (sink)
            gst_object_unref(gst_object_ref_sink(sink));
        return nullptr;
    }
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "client-name"))
        g_object_set(sink, "client-name", "Velorin", nullptr);
    // Not synchronised to a clock: a stream waits for nothing and its first
    // sample goes out as soon as it plays. A synchronised sound stream that
    // was made ready and then waited starts late by about the time it waited
    // (its clock runs on from its creation), which would ring a prepared bell
    // late. One file plays on its own here, so there is nothing to keep in
    // step with.
    g_object_set(sink, "sync", FALSE, nullptr);
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "buffer-time"))
        g_object_set(sink, "buffer-time", OutputBufferMs * 1000, nullptr);
    g_object_set(pipeline, "uri", uri.toUtf8().constData(), "audio-sink", sink, "flags",
                 PlayFlagAudio, nullptr);
    GstBus *bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, keepEndsAndErrors, nullptr, nullptr);

    GstStateChangeReturn result = gst_element_set_state(pipeline, GST_STATE_PAUSED);
    if (result != GST_STATE_CHANGE_FAILURE)
        result = gst_element_get_state(pipeline, nullptr, nullptr, OpenTimeout);

    // The error's text reaches the bus only after get_state has returned, at
    // times a little after.
    const GstClockTime errorWait = result == GST_STATE_CHANGE_FAILURE ? ErrorTextTimeout : 0;
    if (GstMessage *message = gst_bus_timed_pop_filtered(bus, errorWait, GST_MESSAGE_ERROR)) {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        GstObject *source = GST_MESSAGE_SRC(message);
        sinkFailed =
            source == GST_OBJECT(sink) || gst_object_has_as_ancestor(source, GST_OBJECT(sink));
        reason = reasonFor(error, sinkFailed);
        g_clear_error(&error);
        gst_message_unref(message);
        result = GST_STATE_CHANGE_FAILURE;
    } else if (result == GST_STATE_CHANGE_ASYNC) {
        reason = QStringLiteral("Dosya zamanında hazırlanamadı: ses çıkışı yanıt vermiyor.");
        result = GST_STATE_CHANGE_FAILURE;
    } else if (result == GST_STATE_CHANGE_FAILURE) {
        reason = QStringLiteral("Ses dosyası çalınamıyor.");
    } else {
        int audioStreams = 0;
        g_object_get(pipeline, "n-audio", &audioStreams, nullptr);
        if (audioStreams == 0) {
            reason = QStringLiteral("Dosyada ses bulunamadı.");
            result = GST_STATE_CHANGE_FAILURE;
        }
    }
    gst_object_unref(bus);
    if (result == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

GstElement *GstMediaPlayer::readyPipeline(const QString &path, QString &reason) const
{
    if (const QString problem = fileProblem(path); !problem.isEmpty()) {
        reason = problem;
        return nullptr;
    }
    if (const QString failure = initGstreamer(); !failure.isEmpty()) {
        reason = QStringLiteral("GStreamer başlatılamadı: ") + failure;
        return nullptr;
    }

    gchar *uriText = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    const QString uri = QString::fromUtf8(uriText);
    g_free(uriText);

    bool sinkFailed = false;
    GstElement *pipeline = preroll(uri, "pulsesink", reason, sinkFailed);
    // Only a missing sound server sends the sound to ALSA; the automatic sink
    // would fall back to a fake one and play silently.
    if (!pipeline && sinkFailed)
        pipeline = preroll(uri, "alsasink", reason, sinkFailed);
    return pipeline;
}

void GstMediaPlayer::prepare(const QString &path)
{
    if (m_prepared && m_preparedPath == path && m_preparedFile == fileStamp(path))
        return;
    dropPipeline(m_prepared);
    QString reason;
    m_prepared = readyPipeline(path, reason);
    m_preparedPath = path;
    m_preparedFile = fileStamp(path);
}

GstElement *GstMediaPlayer::takePrepared(const QString &path)
{
    GstElement *pipeline = nullptr;
    // The same file, unchanged since, and nothing went wrong while it waited.
    if (m_prepared && m_preparedPath == path && m_preparedFile == fileStamp(path)) {
        GstBus *bus = gst_element_get_bus(m_prepared);
        const bool healthy = !gst_bus_have_pending(bus);
        gst_object_unref(bus);
        if (healthy)
            std::swap(pipeline, m_prepared);
    }
    dropPipeline(m_prepared);
    m_preparedPath.clear();
    return pipeline;
}

QString GstMediaPlayer::fileStamp(const QString &path)
{
    const QFileInfo info(path);
    return QString::number(info.size()) + QLatin1Char('/') +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}

void GstMediaPlayer::open()
{
    close();
    const QString path = m_fileName;
    GstElement *pipeline = takePrepared(path);
    if (!pipeline) {
        QString reason;
        pipeline = readyPipeline(path, reason);
        if (!pipeline)
            throw PlayerError(openFailure(path, reason));
    }

    m_pipeline = pipeline;
    m_mode = Mode::Stopped;
    m_atEnd = false;
    m_endSeenAt = -1;
    m_lastPosition = 0;
    m_playFrom = 0;
    m_length = findLength();
    if (m_length < 0) {
        close();
        throw PlayerError(openFailure(path, QStringLiteral("Dosyanın süresi okunamadı.")));
    }
}

qint64 GstMediaPlayer::findLength() const
{
    gint64 duration = 0;
    if (gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &duration) && duration >= 0)
        return qint64(duration / GST_MSECOND);
    if (containsElement(m_pipeline, "mpegaudioparse"))
        return scannedMpegLength(m_fileName);
    return -1;
}

void GstMediaPlayer::requireOpen() const
{
    if (!m_pipeline)
        throw PlayerError(QStringLiteral("Açık dosya yok"));
}

void GstMediaPlayer::pollBus() const
{
    if (!m_pipeline)
        return;
    GstBus *bus = gst_element_get_bus(m_pipeline);
    while (GstMessage *message = gst_bus_pop(bus)) {
        // A failing device is not reported; the sound has then ended, so that
        // whoever waits for its end is not kept waiting for ever.
        if (!m_atEnd) {
            const bool ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
            m_endSeenAt = ended ? steadyMs() : -1;
        }
        m_atEnd = true;
        if (m_mode == Mode::Playing)
            gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
        m_mode = Mode::Stopped;
        gst_message_unref(message);
    }
    gst_object_unref(bus);
}

void GstMediaPlayer::waitForState() const
{
    gst_element_get_state(m_pipeline, nullptr, nullptr, SeekTimeout);
}

void GstMediaPlayer::seekPipeline(qint64 positionMs) const
{
    gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            positionMs * GST_MSECOND);
    waitForState();
    m_lastPosition = positionMs;
    m_playFrom = positionMs;
}

void GstMediaPlayer::play()
{
    requireOpen();
    pollBus();
    if (m_atEnd) {
        seekPipeline(0);
        m_atEnd = false;
    } else if (m_mode != Mode::Playing) {
        m_playFrom = position();
    }
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    m_mode = Mode::Playing;
}

void GstMediaPlayer::stop()
{
    requireOpen();
    pollBus();
    if (m_mode == Mode::Playing)
        gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    m_mode = Mode::Stopped;
}

void GstMediaPlayer::togglePause()
{
    requireOpen();
    pollBus();
    if (m_mode == Mode::Playing) {
        gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
        m_mode = Mode::Paused;
    } else if (m_mode == Mode::Paused) {
        m_playFrom = position();
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
        m_mode = Mode::Playing;
    }
}

void GstMediaPlayer::seek(qint64 positionMs)
{
    requireOpen();
    pollBus();
    const qint64 target = qBound<qint64>(0, positionMs, m_length);
    if (target >= m_length) {
        // Nothing is left to play: the player is at the end, as after the
        // last sample, and the next play starts from the beginning.
        if (m_mode == Mode::Playing)
            gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
        m_mode = Mode::Stopped;
        m_atEnd = true;
        m_endSeenAt = -1;
        return;
    }
    m_atEnd = false;
    seekPipeline(target);
}

qint64 GstMediaPlayer::length() const
{
    requireOpen();
    return m_length;
}

qint64 GstMediaPlayer::position() const
{
    if (!m_pipeline)
        return 0;
    pollBus();
    // The stream has ended, but the last of it is still being heard.
    if (m_atEnd && m_endSeenAt >= 0 && steadyMs() - m_endSeenAt < OutputBufferMs)
        return qMax<qint64>(0, m_length - 1);
    if (m_atEnd)
        return m_length;
    // Short of the length until the stream has really ended, so that a length
    // a little below the true one never ends a sound early.
    gint64 now = 0;
    if (gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &now) && now >= 0) {
        // What has been decoded, less what the output still holds; never
        // before where playing began, nor back while it plays.
        qint64 heard = qMax(m_playFrom, qint64(now / GST_MSECOND) - OutputBufferMs);
        if (m_mode == Mode::Playing)
            heard = qMax(heard, m_lastPosition);
        m_lastPosition = qBound<qint64>(0, heard, qMax<qint64>(0, m_length - 1));
    }
    return m_lastPosition;
}

void GstMediaPlayer::close()
{
    if (!m_pipeline)
        return;
    dropPipeline(m_pipeline);
    m_length = 0;
    m_mode = Mode::Stopped;
    m_atEnd = false;
    m_lastPosition = 0;
}
