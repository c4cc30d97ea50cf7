#include "audio/GstMediaPlayer.h"

#include "core/Errors.h"

#include <QFile>
#include <QFileInfo>

#include <gst/gst.h>

#include <atomic>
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

// A stream whose output was found alive this recently is played without
// asking the server again; a bell opened just before its minute is one.
constexpr qint64 OutputCheckAgeMs = 1000;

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
// else is dropped at once so that messages do not pile up between polls. A
// dropped message is ours to free: it holds its element, and so the pipeline.
GstBusSyncReply keepEndsAndErrors(GstBus *, GstMessage *message, gpointer)
{
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR)
        return GST_BUS_PASS;
    gst_message_unref(message);
    return GST_BUS_DROP;
}

QString openFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("Dosya açılamadı: %1\n%2").arg(path, reason);
}

// The file is fine, there is nowhere to play it: said so, not blamed on the file.
QString noOutputFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("Ses çıkışı bulunamadı: %1\n%2").arg(path, reason);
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
    // The sound output's own words ("Could not open audio device for
    // playback.") add nothing to this, and are not Turkish.
    if (fromSink)
        return QStringLiteral("Ses sunucusu ya da ses aygıtı yanıt vermiyor.");
    QString reason;
    if (error->domain == GST_RESOURCE_ERROR) {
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

// One frame of MPEG audio (mp3, mp2) or of ADTS AAC, read from its header.
struct Frame
{
    int bytes = 0;
    int samples = 0;
    int rate = 0;
    // The header's bits that stay the same from frame to frame.
    int kind = 0;
};

constexpr int HeaderBytes = 7;

bool mpegFrame(const uchar *h, Frame &frame)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return false;
    const int version = (h[1] >> 3) & 3; // 0: MPEG 2.5, 2: MPEG 2, 3: MPEG 1
    const int layerBits = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    const int layer = 4 - layerBits;
    static constexpr short kbps[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int rates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int bitrate = kbps[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
    frame.rate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (h[2] >> 1) & 1;
    if (layer == 1) {
        frame.samples = 384;
        frame.bytes = (12 * bitrate / frame.rate + padding) * 4;
    } else {
        frame.samples = layer == 3 && !mpeg1 ? 576 : 1152;
        frame.bytes = frame.samples / 8 * bitrate / frame.rate + padding;
    }
    frame.kind = (h[1] & 0xFE) << 8 | (h[2] & 0x0C);
    return true;
}

bool adtsFrame(const uchar *h, Frame &frame)
{
    if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0)
        return false;
    static constexpr int rates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                      22050, 16000, 12000, 11025, 8000,  7350};
    const int rateIndex = (h[2] >> 2) & 0xF;
    if (rateIndex >= 13)
        return false;
    frame.bytes = (h[3] & 3) << 11 | h[4] << 3 | h[5] >> 5;
    if (frame.bytes < HeaderBytes)
        return false;
    frame.rate = rates[rateIndex];
    frame.samples = 1024 * ((h[6] & 3) + 1);
    frame.kind = 0x10000 | (h[1] & 0xF6) << 8 | (h[2] & 0xFC) << 4 | (h[3] >> 6);
    return true;
}

bool readFrame(const uchar *h, Frame &frame)
{
    return mpegFrame(h, frame) || adtsFrame(h, frame);
}

// The frames wholly inside some bytes of the file. A frame counts once the
// next one follows where its header says, so stray sync bits in a tag or in
// junk are passed over.
struct Tally
{
    qint64 bytes = 0;
    qint64 samples = 0;
    int rate = 0;
    int kind = -1;
    qint64 firstFrame = -1; // offset in the bytes given
};

void countFrames(const QByteArray &data, Tally &tally)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qint64 size = data.size();
    bool inStep = false;
    qint64 at = 0;
    while (at + HeaderBytes <= size) {
        Frame frame;
        if (!readFrame(p + at, frame) || at + frame.bytes > size ||
            (tally.kind >= 0 && frame.kind != tally.kind)) {
            inStep = false;
            ++at;
            continue;
        }
        if (!inStep) {
            Frame next;
            const qint64 following = at + frame.bytes;
            const bool confirmed = following + HeaderBytes <= size &&
                                   readFrame(p + following, next) && next.kind == frame.kind;
            if (!confirmed) {
                ++at;
                continue;
            }
            inStep = true;
            tally.kind = frame.kind;
        }
        if (tally.firstFrame < 0)
            tally.firstFrame = at;
        tally.bytes += frame.bytes;
        tally.samples += frame.samples;
        tally.rate = frame.rate;
        at += frame.bytes;
    }
}

// A file up to this size is counted frame by frame, exactly; a longer one is
// sampled at Samples places of SampleBytes each, so that no more than about
// this much is read whatever its length. Many small places follow a bitrate
// that changes along the file better than a few large ones.
constexpr qint64 ExactBytes = 1024 * 1024;
constexpr int Samples = 32;
constexpr qint64 SampleBytes = ExactBytes / Samples;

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

GstElement *audioSink(GstElement *pipeline)
{
    GstElement *sink = nullptr;
    g_object_get(pipeline, "audio-sink", &sink, nullptr);
    return sink;
}

// Whether the message comes from the sound output rather than from the file.
bool fromSink(GstElement *pipeline, GstMessage *message)
{
    GstElement *sink = audioSink(pipeline);
    if (!sink)
        return false;
    GstObject *source = GST_MESSAGE_SRC(message);
    const bool ours =
        source == GST_OBJECT(sink) || gst_object_has_as_ancestor(source, GST_OBJECT(sink));
    gst_object_unref(sink);
    return ours;
}

// Asks the server about the pipeline's stream. PulseAudio's sink answers from
// the server; a stream on a connection that is gone posts an error then,
// which it does not do on its own while paused. Other sinks are not asked.
void askServer(GstElement *pipeline)
{
    GstElement *sink = audioSink(pipeline);
    if (!sink)
        return;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "current-device")) {
        gchar *device = nullptr;
        g_object_get(sink, "current-device", &device, nullptr);
        g_free(device);
    }
    gst_object_unref(sink);
}

// A prepared pipeline that waited: nothing on its bus, and its server still
// knows its stream.
bool stillGood(GstElement *pipeline)
{
    askServer(pipeline);
    GstBus *bus = gst_element_get_bus(pipeline);
    const bool good = !gst_bus_have_pending(bus);
    gst_object_unref(bus);
    return good;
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

qint64 GstMediaPlayer::lengthFromFrames(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 begin = 0;
    qint64 end = file.size();
    // Tags: ID3v2 before the frames, ID3v1 after them.
    const QByteArray head = file.read(10);
    if (head.size() == 10 && head.startsWith("ID3")) {
        const auto *h = reinterpret_cast<const uchar *>(head.constData());
        begin = 10 +
                ((h[6] & 0x7F) << 21 | (h[7] & 0x7F) << 14 | (h[8] & 0x7F) << 7 | (h[9] & 0x7F)) +
                ((h[5] & 0x10) ? 10 : 0);
    }
    if (end - begin >= 128 && file.seek(end - 128) && file.read(3) == "TAG")
        end -= 128;
    if (end - begin < HeaderBytes)
        return -1;

    Tally tally;
    qint64 samples = 0;
    if (end - begin <= ExactBytes) {
        file.seek(begin);
        countFrames(file.read(end - begin), tally);
        samples = tally.samples;
    } else {
        // The mean size of a sample over places spread through the file; the
        // first place also tells where the frames begin.
        qint64 firstFrame = -1;
        const qint64 step = (end - begin - SampleBytes) / (Samples - 1);
        for (int i = 0; i < Samples; ++i) {
            const qint64 at = begin + i * step;
            if (!file.seek(at))
                return -1;
            const qint64 before = tally.firstFrame;
            countFrames(file.read(SampleBytes), tally);
            if (i == 0 && tally.firstFrame >= 0)
                firstFrame = at + tally.firstFrame;
            tally.firstFrame = before >= 0 ? before : tally.firstFrame;
        }
        if (firstFrame < 0 || tally.bytes == 0)
            return -1;
        samples = qint64(double(end - firstFrame) * tally.samples / tally.bytes);
    }
    if (tally.rate <= 0 || samples <= 0)
        return -1;
    return samples * 1000 / tally.rate;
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
    // PulseAudio's sinks share one connection per client name, and one that
    // outlives its server is shared on, dead: every stream after it fails
    // while any stream of the old connection is still around (another
    // player's paused music, say). A name per pipeline gives each its own
    // connection; the desktop still shows the program's name.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "client-name")) {
        static std::atomic<int> connections{0};
        const QByteArray name = "Velorin " + QByteArray::number(++connections);
        g_object_set(sink, "client-name", name.constData(), nullptr);
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "stream-properties")) {
            GstStructure *properties = gst_structure_new("stream-properties", "application.name",
                                                         G_TYPE_STRING, "Velorin", nullptr);
            g_object_set(sink, "stream-properties", properties, nullptr);
            gst_structure_free(properties);
        }
    }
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

GstElement *GstMediaPlayer::readyPipeline(const QString &path, QString &reason,
                                          bool &outputFailed) const
{
    outputFailed = false;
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

    GstElement *pipeline = preroll(uri, "pulsesink", reason, outputFailed);
    // Only a missing sound server sends the sound to ALSA; the automatic sink
    // would fall back to a fake one and play silently.
    if (!pipeline && outputFailed)
        pipeline = preroll(uri, "alsasink", reason, outputFailed);
    return pipeline;
}

void GstMediaPlayer::prepare(const QString &path)
{
    if (m_prepared && m_preparedPath == path && m_preparedFile == fileStamp(path))
        return;
    // Also when the file is open already (a bell that rings the file of the
    // bell before it): open() closes the open one and starts afresh, so
    // without a pipeline ready here the bell would be opened on its minute.
    dropPipeline(m_prepared);
    QString reason;
    bool outputFailed = false;
    m_prepared = readyPipeline(path, reason, outputFailed);
    m_preparedPath = path;
    m_preparedFile = fileStamp(path);
    // Found here, so that the open on the minute has nothing left to read.
    m_preparedLength = m_prepared ? findLength(m_prepared, path) : -1;
    if (m_preparedLength < 0)
        dropPipeline(m_prepared);
}

GstElement *GstMediaPlayer::takePrepared(const QString &path, qint64 &length)
{
    GstElement *pipeline = nullptr;
    // The same file, unchanged since, and nothing went wrong while it waited:
    // its sound server may have gone away and come back meanwhile.
    if (m_prepared && m_preparedPath == path && m_preparedFile == fileStamp(path) &&
        stillGood(m_prepared)) {
        std::swap(pipeline, m_prepared);
        length = m_preparedLength;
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
    qint64 length = -1;
    GstElement *pipeline = takePrepared(path, length);
    m_openedPrepared = pipeline != nullptr;
    if (!pipeline) {
        QString reason;
        bool outputFailed = false;
        pipeline = readyPipeline(path, reason, outputFailed);
        if (!pipeline) {
            if (outputFailed)
                throw OutputError(noOutputFailure(path, reason));
            throw PlayerError(openFailure(path, reason));
        }
        length = findLength(pipeline, path);
    }
    if (length < 0) {
        dropPipeline(pipeline);
        throw PlayerError(openFailure(path, QStringLiteral("Dosyanın süresi okunamadı.")));
    }

    m_pipeline = pipeline;
    m_open = true;
    m_length = length;
    m_mode = Mode::Stopped;
    m_atEnd = false;
    m_endSeenAt = -1;
    m_lastPosition = 0;
    m_playFrom = 0;
    m_outputCheckedAt = steadyMs();
    m_failure.clear();
}

qint64 GstMediaPlayer::findLength(GstElement *pipeline, const QString &path)
{
    gint64 duration = 0;
    if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration >= 0)
        return qint64(duration / GST_MSECOND);
    // Streams of frames with no index (an mp3 without a Xing header, ADTS
    // AAC): GStreamer knows their length only once it has read them through.
    if (containsElement(pipeline, "mpegaudioparse") || containsElement(pipeline, "aacparse"))
        return lengthFromFrames(path);
    return -1;
}

void GstMediaPlayer::requireOpen() const
{
    if (!m_open)
        throw PlayerError(QStringLiteral("Açık dosya yok"));
}

QString GstMediaPlayer::lostText(const QString &reason) const
{
    return QStringLiteral("Ses çıkışı kesildi: %1\n%2").arg(m_fileName, reason);
}

void GstMediaPlayer::pollBus() const
{
    if (!m_pipeline)
        return;
    GstBus *bus = gst_element_get_bus(m_pipeline);
    while (GstMessage *message = gst_bus_pop(bus)) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
            if (!m_atEnd)
                m_endSeenAt = steadyMs();
            m_atEnd = true;
            if (m_mode == Mode::Playing) {
                gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
                m_endPending = true;
            }
            m_mode = Mode::Stopped;
            gst_message_unref(message);
            continue;
        }
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const bool output = fromSink(m_pipeline, message);
        const QString reason = reasonFor(error, output);
        g_clear_error(&error);
        gst_message_unref(message);
        if (output) {
            // The sound halts where it was heard last; the file stays open and
            // the next play() builds a new stream.
            const bool wasPlaying = m_mode == Mode::Playing;
            m_lastPosition = updatePosition();
            m_mode = Mode::Stopped;
            gst_object_unref(bus);
            dropPipeline(m_pipeline);
            if (wasPlaying && m_failure.isEmpty())
                m_failure = lostText(reason);
            return;
        }
        gst_object_unref(bus);
        dropPipeline(m_pipeline);
        m_open = false;
        m_mode = Mode::Stopped;
        m_failure = openFailure(m_fileName, reason);
        return;
    }
    gst_object_unref(bus);
}

void GstMediaPlayer::checkOutput() const
{
    if (!m_pipeline)
        return;
    askServer(m_pipeline);
    pollBus();
    if (m_pipeline)
        m_outputCheckedAt = steadyMs();
}

void GstMediaPlayer::reportFailure() const
{
    if (m_failure.isEmpty())
        return;
    const QString text = m_failure;
    m_failure.clear();
    // Signals are not const; what is said changes nothing of the player's.
    emit const_cast<GstMediaPlayer *>(this)->failed(text, m_open ? Failure::Output : Failure::File);
}

void GstMediaPlayer::reportEnd(qint64 position) const
{
    if (!m_endPending || position < m_length)
        return;
    m_endPending = false;
    emit const_cast<GstMediaPlayer *>(this)->finished();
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

void GstMediaPlayer::rebuild(qint64 positionMs)
{
    QString reason;
    bool outputFailed = false;
    GstElement *pipeline = readyPipeline(m_fileName, reason, outputFailed);
    if (!pipeline) {
        m_mode = Mode::Stopped;
        if (outputFailed)
            throw OutputError(lostText(reason));
        close();
        throw PlayerError(openFailure(m_fileName, reason));
    }
    m_pipeline = pipeline;
    m_outputCheckedAt = steadyMs();
    if (positionMs > 0)
        seekPipeline(positionMs);
    m_lastPosition = positionMs;
    m_playFrom = positionMs;
    m_atEnd = false;
}

bool GstMediaPlayer::playingHeard() const
{
    GstState state = GST_STATE_NULL;
    gst_element_get_state(m_pipeline, &state, nullptr, SeekTimeout);
    // The answer to this comes after the server has taken the stream's start.
    checkOutput();
    return m_pipeline && m_open && (state == GST_STATE_PLAYING || m_atEnd);
}

void GstMediaPlayer::start()
{
    // A file that stopped decoding is closed and thrown; a lost output is
    // tried anew, and thrown only when it cannot be had.
    const auto throwFileFailure = [this] {
        if (m_open)
            return;
        const QString text =
            m_failure.isEmpty()
                ? openFailure(m_fileName, QStringLiteral("Ses dosyası çalınamıyor."))
                : m_failure;
        m_failure.clear();
        throw PlayerError(text);
    };
    if (m_pipeline && m_mode != Mode::Playing && steadyMs() - m_outputCheckedAt > OutputCheckAgeMs)
        checkOutput();
    throwFileFailure();
    m_failure.clear();
    if (!m_pipeline)
        rebuild(m_lastPosition);

    const qint64 startedAt = steadyMs();
    // A server that went away just before gets one more try, on a new stream
    // from where the sound would be by now.
    for (int attempt = 1;; ++attempt) {
        m_playingSince = steadyMs();
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
        m_mode = Mode::Playing;
        if (playingHeard())
            break;
        throwFileFailure();
        m_failure.clear();
        dropPipeline(m_pipeline);
        if (attempt == 2) {
            m_mode = Mode::Stopped;
            throw OutputError(lostText(
                QStringLiteral("Ses çıkışı açılamadı: ses sunucusu ya da ses aygıtı bulunamadı.")));
        }
        rebuild(qMin(m_playFrom + (steadyMs() - startedAt), qMax<qint64>(0, m_length - 1)));
    }
    emit started();
}

void GstMediaPlayer::play()
{
    requireOpen();
    pollBus();
    m_endPending = false;
    if (m_atEnd) {
        m_atEnd = false;
        m_endSeenAt = -1;
        if (m_pipeline)
            seekPipeline(0);
        m_lastPosition = 0;
        m_playFrom = 0;
    } else if (m_mode == Mode::Playing && m_pipeline) {
        // Goes on as it is, heard already.
        emit started();
        return;
    } else {
        m_playFrom = updatePosition();
    }
    start();
}

void GstMediaPlayer::stop()
{
    requireOpen();
    pollBus();
    if (m_mode == Mode::Playing && m_pipeline)
        gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    m_mode = Mode::Stopped;
    m_endPending = false;
    reportFailure();
}

void GstMediaPlayer::togglePause()
{
    requireOpen();
    pollBus();
    if (m_mode == Mode::Playing) {
        if (m_pipeline)
            gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
        m_mode = Mode::Paused;
        m_endPending = false;
        reportFailure();
    } else if (m_mode == Mode::Paused) {
        m_playFrom = updatePosition();
        start();
    } else {
        reportFailure();
    }
}

void GstMediaPlayer::seek(qint64 positionMs)
{
    requireOpen();
    pollBus();
    const qint64 target = qBound<qint64>(0, positionMs, m_length);
    m_endPending = false;
    if (target >= m_length) {
        // Nothing is left to play: the player is at the end, as after the
        // last sample, and the next play starts from the beginning.
        if (m_mode == Mode::Playing && m_pipeline)
            gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
        m_mode = Mode::Stopped;
        m_atEnd = true;
        m_endSeenAt = -1;
    } else if (m_pipeline) {
        m_atEnd = false;
        seekPipeline(target);
    } else {
        m_atEnd = false;
        m_lastPosition = target;
        m_playFrom = target;
    }
    reportFailure();
}

qint64 GstMediaPlayer::length() const
{
    requireOpen();
    return m_length;
}

qint64 GstMediaPlayer::position() const
{
    if (!m_open)
        return 0;
    pollBus();
    const qint64 result = m_open ? updatePosition() : 0;
    reportFailure();
    if (m_open)
        reportEnd(result);
    return result;
}

qint64 GstMediaPlayer::updatePosition() const
{
    // The stream has ended, but the last of it is still being heard.
    if (m_atEnd && m_endSeenAt >= 0 && steadyMs() - m_endSeenAt < OutputBufferMs)
        return qMax<qint64>(0, m_length - 1);
    if (m_atEnd)
        return m_length;
    if (!m_pipeline)
        return m_lastPosition; // halted where the output was lost
    // Short of the length until the stream has really ended, so that a length
    // a little below the true one never ends a sound early.
    gint64 now = 0;
    if (gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &now) && now >= 0) {
        // What has been decoded, less what the output still holds; never
        // before where playing began, nor back while it plays.
        qint64 heard = qMax(m_playFrom, qint64(now / GST_MSECOND) - OutputBufferMs);
        if (m_mode == Mode::Playing) {
            // A stream that starts takes in a burst, but is heard no faster
            // than time goes.
            heard = qMin(heard, m_playFrom + (steadyMs() - m_playingSince));
            heard = qMax(heard, m_lastPosition);
        }
        m_lastPosition = qBound<qint64>(0, heard, qMax<qint64>(0, m_length - 1));
    }
    return m_lastPosition;
}

void GstMediaPlayer::close()
{
    dropPipeline(m_pipeline);
    if (!m_open)
        return;
    m_open = false;
    m_length = 0;
    m_mode = Mode::Stopped;
    m_atEnd = false;
    m_endPending = false;
    m_lastPosition = 0;
    m_failure.clear();
}
