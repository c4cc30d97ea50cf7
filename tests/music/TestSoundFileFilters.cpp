// The sound-file dialogs' filters against the installed decoders. For every
// extension the dialogs offer, a one-second tone of that kind is made with
// GStreamer's encoders and decoded to its end by playbin, the player's own
// chain of typefinders, demuxers and decoders, into a silent sink; and every
// kind made here must be offered. No sound server is needed.
#include "music/SoundFileFilters.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gst/gst.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Rate = 48000;
constexpr int Channels = 2;

// A tone of 1 s at half scale (-6 dBFS), stereo, encoded by the pipeline
// fragment given; the file is written by a filesink named "file".
constexpr const char *ToneSource = "audiotestsrc wave=sine freq=440 volume=0.5 num-buffers=10 "
                                   "samplesperbuffer=4800 ! audio/x-raw,rate=48000,channels=2 ! "
                                   "audioconvert ! ";

// How a file of each kind the dialogs offer is made. An empty encoder means
// the file is written here byte by byte: AIFF-C, which no installed muxer
// writes.
struct Kind
{
    const char *extension;
    const char *encoder;
};
const Kind Kinds[] = {
    {"wav", "wavenc"},
    {"snd", "avmux_au"},
    {"au", "avmux_au"},
    {"aif", "avmux_aiff"},
    {"aiff", "avmux_aiff"},
    {"aifc", ""},
    {"wma", "avenc_wmav2 ! avmux_asf"},
    {"mp2", "avenc_mp2"},
    {"mp3", "lamemp3enc"},
    // Raw ADTS streams: their length is not known until they are read.
    {"aac", "avenc_aac ! aacparse ! audio/mpeg,stream-format=adts"},
    {"adts", "avenc_aac ! aacparse ! audio/mpeg,stream-format=adts"},
    {"adt", "avenc_aac ! aacparse ! audio/mpeg,stream-format=adts"},
    {"m4a", "avenc_aac ! mp4mux"},
    {"ogg", "vorbisenc ! oggmux"},
    {"oga", "flacenc ! oggmux"},
    {"opus", "opusenc ! oggmux"},
    {"flac", "flacenc"},
};

const Kind *kindOf(const QString &extension)
{
    const auto found = std::find_if(std::begin(Kinds), std::end(Kinds), [&](const Kind &kind) {
        return extension == QLatin1String(kind.extension);
    });
    return found == std::end(Kinds) ? nullptr : found;
}

// The extensions one filter entry matches, in order: "Title (*.a *.b)".
QStringList extensionsOf(const QString &filter)
{
    QStringList extensions;
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^ )]+)"));
    for (auto it = pattern.globalMatch(filter); it.hasNext();)
        extensions << it.next().captured(1);
    return extensions;
}

// The extensions the dialogs offer, as they show them.
QStringList offeredExtensions()
{
    return extensionsOf(soundFileFilters(QStringLiteral("Ses Dosyası")).value(0));
}

// Runs a pipeline to its end; the error text if it did not get there.
QString runToEnd(GstElement *pipeline)
{
    QString error;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        error = QStringLiteral("the pipeline does not start");
    GstBus *bus = gst_element_get_bus(pipeline);
    while (error.isEmpty()) {
        GstMessage *message = gst_bus_timed_pop_filtered(
            bus, 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (!message) {
            error = QStringLiteral("no end within 30 s");
            break;
        }
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError *gerror = nullptr;
            gchar *debug = nullptr;
            gst_message_parse_error(message, &gerror, &debug);
            error = QString::fromUtf8(gerror->message) + QStringLiteral(" (") +
                    QString::fromUtf8(debug ? debug : "") + QLatin1Char(')');
            g_error_free(gerror);
            g_free(debug);
        }
        const bool ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
        gst_message_unref(message);
        if (ended)
            break;
    }
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    return error;
}

void putBigEndian(QByteArray &bytes, quint32 value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes += char((value >> shift) & 0xff);
}

// An AIFF-C file of the tone: 16-bit little-endian samples ("sowt"), as
// macOS writes them.
bool writeAifc(const QString &path)
{
    QByteArray samples;
    for (int frame = 0; frame < Rate; ++frame) {
        const auto value = qint16(std::lround(16383 * std::sin(2 * M_PI * 440 * frame / Rate)));
        for (int channel = 0; channel < Channels; ++channel) {
            samples += char(value & 0xff);
            samples += char((value >> 8) & 0xff);
        }
    }
    QByteArray chunks("FVER");
    putBigEndian(chunks, 4, 4);
    putBigEndian(chunks, 0xA2805140, 4); // the AIFF-C version
    chunks += "COMM";
    putBigEndian(chunks, 24, 4);
    putBigEndian(chunks, Channels, 2);
    putBigEndian(chunks, Rate, 4); // frames: one second
    putBigEndian(chunks, 16, 2);
    chunks += QByteArray::fromHex("400EBB80000000000000"); // 48000 as an 80-bit float
    chunks += "sowt";
    chunks += QByteArray(2, '\0'); // no compression name, padded to even
    chunks += "SSND";
    putBigEndian(chunks, quint32(8 + samples.size()), 4);
    putBigEndian(chunks, 0, 4); // offset
    putBigEndian(chunks, 0, 4); // block size
    chunks += samples;

    QByteArray file("FORM");
    putBigEndian(file, quint32(4 + chunks.size()), 4);
    file += "AIFC" + chunks;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

// Makes a tone of the given kind at path; the error text if it could not.
QString makeTone(const Kind &kind, const QString &path)
{
    if (!*kind.encoder)
        return writeAifc(path) ? QString() : QStringLiteral("cannot write ") + path;
    GError *gerror = nullptr;
    const QByteArray description = QByteArray(ToneSource) + kind.encoder + " ! filesink name=file";
    GstElement *pipeline = gst_parse_launch(description.constData(), &gerror);
    if (gerror) {
        const QString error = QString::fromUtf8(gerror->message);
        g_error_free(gerror);
        if (pipeline)
            gst_object_unref(pipeline);
        return QStringLiteral("cannot make \"%1\": %2").arg(description, error);
    }
    GstElement *file = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    g_object_set(file, "location", QFile::encodeName(path).constData(), nullptr);
    gst_object_unref(file);
    const QString error = runToEnd(pipeline);
    gst_object_unref(pipeline);
    return error;
}

// What came out of the decoders into the sink.
struct Decoded
{
    qint64 frames = 0;
    int peak = 0; // the largest sample, of 32767
};

void onDecodedBuffer(GstElement *, GstBuffer *buffer, GstPad *, gpointer data)
{
    auto *decoded = static_cast<Decoded *>(data);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    const auto *samples = reinterpret_cast<const qint16 *>(map.data);
    const gsize count = map.size / sizeof(qint16);
    for (gsize i = 0; i < count; ++i)
        decoded->peak = std::max(decoded->peak, std::abs(int(samples[i])));
    decoded->frames += qint64(count / Channels);
    gst_buffer_unmap(buffer, &map);
}

// Plays the file to its end through playbin into a sink that takes the
// samples as fast as they come; the error text if it does not play.
QString decode(const QString &path, Decoded &decoded)
{
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin)
        return QStringLiteral("no playbin");
    GError *gerror = nullptr;
    GstElement *sink = gst_parse_bin_from_description(
        "audioconvert ! audioresample ! audio/x-raw,format=S16LE,rate=48000,channels=2 ! "
        "fakesink name=samples sync=false signal-handoffs=true",
        TRUE, &gerror);
    if (gerror) {
        const QString error = QString::fromUtf8(gerror->message);
        g_error_free(gerror);
        gst_object_unref(playbin);
        return error;
    }
    GstElement *samples = gst_bin_get_by_name(GST_BIN(sink), "samples");
    g_signal_connect(samples, "handoff", G_CALLBACK(onDecodedBuffer), &decoded);
    gst_object_unref(samples);
    g_object_set(playbin, "uri", QUrl::fromLocalFile(path).toEncoded().constData(), "audio-sink",
                 sink, nullptr);
    const QString error = runToEnd(playbin);
    gst_object_unref(playbin);
    return error;
}

} // namespace

class TestSoundFileFilters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void soundFilesFirstThenEveryFile();
    void offeredKindPlays_data();
    void offeredKindPlays();
    void playableKindIsOffered_data();
    void playableKindIsOffered();
    void fileNoDecoderReadsDoesNotPlay();

private:
    QTemporaryDir m_folder;
};

void TestSoundFileFilters::initTestCase()
{
    gst_init(nullptr, nullptr);
    QVERIFY(m_folder.isValid());
}

void TestSoundFileFilters::soundFilesFirstThenEveryFile()
{
    const QStringList filters = soundFileFilters(QStringLiteral("Ses Dosyası"));
    QCOMPARE(filters.size(), 2);
    QVERIFY2(filters[0].startsWith(QStringLiteral("Ses Dosyası (*.")) && filters[0].endsWith(')'),
             qPrintable(filters[0]));
    QCOMPARE(filters[1], QStringLiteral("Tüm Dosyalar (*)"));

    const QStringList extensions = extensionsOf(filters[0]);
    QVERIFY(!extensions.isEmpty());
    QCOMPARE(QSet<QString>(extensions.begin(), extensions.end()).size(), extensions.size());
}

void TestSoundFileFilters::offeredKindPlays_data()
{
    QTest::addColumn<QString>("extension");
    for (const QString &extension : offeredExtensions())
        QTest::newRow(qPrintable(extension)) << extension;
}

void TestSoundFileFilters::offeredKindPlays()
{
    QFETCH(QString, extension);
    const Kind *kind = kindOf(extension);
    QVERIFY2(kind, qPrintable(QStringLiteral("*.%1 is offered, but no file of that kind is made "
                                             "here to check that it plays")
                                  .arg(extension)));
    const QString path = m_folder.filePath(QStringLiteral("zil sesi.") + extension);
    const QString made = makeTone(*kind, path);
    QVERIFY2(made.isEmpty(), qPrintable(made));

    Decoded decoded;
    const QString error = decode(path, decoded);
    QVERIFY2(error.isEmpty(),
             qPrintable(QStringLiteral("*.%1 does not play: %2").arg(extension, error)));
    // The whole second, give or take an encoder's priming and padding, and
    // the tone itself, not silence.
    const double seconds = double(decoded.frames) / Rate;
    QVERIFY2(seconds > 0.9 && seconds < 1.2,
             qPrintable(QStringLiteral("%1 s of sound decoded").arg(seconds)));
    const double peakDb = 20 * std::log10(std::max(decoded.peak, 1) / 32767.0);
    QVERIFY2(peakDb > -12 && peakDb < -3, qPrintable(QStringLiteral("peak %1 dBFS").arg(peakDb)));
}

void TestSoundFileFilters::playableKindIsOffered_data()
{
    QTest::addColumn<QString>("extension");
    for (const Kind &kind : Kinds)
        QTest::newRow(kind.extension) << QString::fromLatin1(kind.extension);
}

void TestSoundFileFilters::playableKindIsOffered()
{
    QFETCH(QString, extension);
    QVERIFY2(offeredExtensions().contains(extension),
             qPrintable(QStringLiteral("*.%1 plays, but the dialogs hide it").arg(extension)));
}

// The check above can fail: a text file named like a sound file does not play.
void TestSoundFileFilters::fileNoDecoderReadsDoesNotPlay()
{
    const QString path = m_folder.filePath(QStringLiteral("not a sound.mp3"));
    QFile text(path);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Bu bir ses dosyası değil.\n");
    text.close();

    Decoded decoded;
    QVERIFY(!decode(path, decoded).isEmpty());
    QCOMPARE(decoded.frames, 0);
}

QTEST_GUILESS_MAIN(TestSoundFileFilters)
#include "TestSoundFileFilters.moc"
