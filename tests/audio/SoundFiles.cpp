/*
 * Makes sound files for tests by driving outside tools. sox synthesises 44.1 kHz stereo 16-bit
 * WAVs and turns WAVs into ogg or flac, lame makes mp3, and GStreamer pipelines make m4a, aac and
 * wma. Every function returns false on failure and leaves a message in one file-wide string that
 * lastError() hands back. Nothing clears that string on success, so it holds the most recent
 * failure, not the outcome of the latest call.
 */
#include "SoundFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gst/gst.h>

namespace SoundFiles {

namespace {

// Set by each failing step, both here and in the public functions.
QString g_lastError;

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Merged channels put the tool's error output into readAll(), so the failure message shows it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Failure is any of: not finished within 60 s, a crash, or a nonzero exit code.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        g_lastError = QStringLiteral("%1 %2 failed: %3 %4")
                          .arg(program, arguments.join(' '), process.errorString(),
                               QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

// Runs a GStreamer pipeline from a WAV file through the given encoder and
// muxer into the target file, to its end.
bool gstEncode(const QString &wav, const QString &target, const char *encoderAndMuxer)
{
    // Initialises GStreamer at first use; later calls do not set it up again.
    gst_init(nullptr, nullptr);
    GError *error = nullptr;
    // Source and sink get names so their locations are set as properties below, which keeps file
    // paths out of the parsed text.
    const QByteArray description =
        QByteArray("filesrc name=in ! wavparse ! audioconvert ! audioresample ! ") +
        encoderAndMuxer + " ! filesink name=out";
    GstElement *pipeline = gst_parse_launch(description.constData(), &error);
    if (!pipeline) {
        g_lastError = QStringLiteral("gst_parse_launch: %1")
                          .arg(QString::fromUtf8(error ? error->message : "?"));
        g_clear_error(&error);
        return false;
    }
    GstElement *in = gst_bin_get_by_name(GST_BIN(pipeline), "in");
    GstElement *out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    // encodeName gives the file name in the local 8-bit encoding the elements expect.
    g_object_set(in, "location", QFile::encodeName(wav).constData(), nullptr);
    g_object_set(out, "location", QFile::encodeName(target).constData(), nullptr);
    // gst_bin_get_by_name returned a reference of its own, released here once the locations are
    // set.
    gst_object_unref(in);
    gst_object_unref(out);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    // Blocks for up to 60 s for end of stream or an error; a timeout yields no message and counts
    // as failure.
    GstMessage *message = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (!ok) {
        g_lastError = QStringLiteral("encoding %1 failed").arg(target);
        if (message) {
            // A message that is not EOS can only be an error here, so its text is parsed out.
            gst_message_parse_error(message, &error, nullptr);
            g_lastError += QStringLiteral(": ") + QString::fromUtf8(error->message);
            g_clear_error(&error);
        }
    }
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // The pipeline goes to the NULL state before its last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

} // namespace

bool makeToneWav(const QString &path, double seconds, Channels channels)
{
    // -n means no input file; synth makes a 440 Hz sine at half amplitude on both channels.
    QStringList arguments{"-n",   "-r",  "44100", "-c",    "2",
                          "-b",   "16",  path,    "synth", QString::number(seconds),
                          "sine", "440", "vol",   "0.5"};
    // remix builds the output from input channels, 0 meaning silence: "1 0" keeps the tone on the
    // left and leaves the right silent.
    if (channels == Channels::LeftOnly)
        arguments << "remix"
                  << "1"
                  << "0";
    else if (channels == Channels::RightOnly)
        arguments << "remix"
                  << "0"
                  << "1";
    return run("sox", arguments);
}

bool makeVariedWav(const QString &path, double seconds)
{
    // Each part lasts half the time: 3 seconds give 1.5 s of tone, then 1.5 s of white noise.
    const QString half = QString::number(seconds / 2);
    const QString tone = path + ".tone.wav";
    const QString noise = path + ".noise.wav";
    // sox given two inputs and one output joins them one after the other.
    const bool ok = run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", tone, "synth", half,
                                "sine", "440", "vol", "0.5"}) &&
                    run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", noise, "synth", half,
                                "whitenoise", "vol", "0.5"}) &&
                    run("sox", {tone, noise, path});
    // The parts are removed whether or not the steps succeeded.
    QFile::remove(tone);
    QFile::remove(noise);
    return ok;
}

bool encode(const QString &wav, const QString &target)
{
    // Case is ignored, so "song.MP3" is encoded as mp3.
    const QString suffix = QFileInfo(target).suffix().toLower();
    // Constant 128 kbit/s.
    if (suffix == "mp3")
        return run("lame", {"--quiet", "-b", "128", wav, target});
    if (suffix == "ogg" || suffix == "flac")
        return run("sox", {wav, target});
    if (suffix == "m4a")
        return gstEncode(wav, target, "avenc_aac ! mp4mux");
    if (suffix == "aac")
        return gstEncode(wav, target, "avenc_aac ! aacparse ! audio/mpeg,stream-format=adts");
    if (suffix == "wma")
        return gstEncode(wav, target, "avenc_wmav2 ! avmux_asf");
    // Any other suffix, "opus" for example, fails with this message.
    g_lastError = QStringLiteral("no encoder for %1").arg(suffix);
    return false;
}

bool encodeVbrWithoutHeader(const QString &wav, const QString &target)
{
    // -V2 encodes at variable bit rate, and -t writes the file without the informational VBR tag.
    return run("lame", {"--quiet", "-V2", "-t", wav, target});
}

// Writes the bytes of part end to end, times times; any times of zero or below leaves target as an
// empty file, since opening it for writing truncates it.
bool repeat(const QString &part, int times, const QString &target)
{
    QFile in(part);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        g_lastError = QStringLiteral("cannot repeat %1 into %2").arg(part, target);
        return false;
    }
    const QByteArray bytes = in.readAll();
    for (int i = 0; i < times; ++i) {
        if (out.write(bytes) != bytes.size()) {
            g_lastError = QStringLiteral("writing %1 failed").arg(target);
            return false;
        }
    }
    return true;
}

QString lastError()
{
    return g_lastError;
}

} // namespace SoundFiles
