// The program's player (the threaded one over GStreamer) on the shared sound
// server: files that fail only once they are read, files whose length is not
// written in them, and what fifty sounds leave behind.
#include "MonitorRecorder.h"
#include "SoundFiles.h"
#include "SoundServer.h"

#include "audio/AudioBackend.h"
#include "audio/ThreadedMediaPlayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gst/gst.h>

#include <atomic>
#include <memory>

namespace {

int entriesIn(const QString &folder)
{
    return int(
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

int openDescriptors()
{
    return entriesIn(QStringLiteral("/proc/self/fd"));
}

int threads()
{
    return entriesIn(QStringLiteral("/proc/self/task"));
}

// Counts the playbins alive in this process, whoever made them: their class
// is made to count each one's construction and finalization.
class PlaybinCounter
{
public:
    static bool install()
    {
        gst_init(nullptr, nullptr);
        GstElementFactory *factory = gst_element_factory_find("playbin");
        if (!factory)
            return false;
        auto *loaded = GST_ELEMENT_FACTORY(gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)));
        gst_object_unref(factory);
        if (!loaded)
            return false;
        // The class is kept for the life of the process.
        auto *type = G_OBJECT_CLASS(g_type_class_ref(gst_element_factory_get_element_type(loaded)));
        gst_object_unref(loaded);
        s_constructed = type->constructed;
        s_finalize = type->finalize;
        type->constructed = [](GObject *object) {
            ++s_live;
            if (s_constructed)
                s_constructed(object);
        };
        type->finalize = [](GObject *object) {
            --s_live;
            s_finalize(object);
        };
        return true;
    }
    static int live() { return s_live; }

private:
    static inline std::atomic<int> s_live{0};
    static inline void (*s_constructed)(GObject *) = nullptr;
    static inline void (*s_finalize)(GObject *) = nullptr;
};

// Bytes this process has read through system calls so far, whatever from.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

class TestProgramPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void warmUpLoadsTheOutputAndDecodersAhead();
    void fileNoDecoderReadsFailsOnceAndCloses();
    void adtsAacPlaysToItsEnd();
    void longMp3WithoutHeaderStartsWithoutReadingItWhole();
    void fiftySoundsLeaveNothingBehind();

private:
    QTemporaryDir m_dir;
    QString m_tone;
    QString m_toneMp3;
    QString m_adts;
    std::unique_ptr<IMediaPlayer> m_player;
    QStringList m_failures;
    int m_started = 0;
};

void TestProgramPlayer::initTestCase()
{
    REQUIRE_SOUND_SERVER();
    QVERIFY(m_dir.isValid());
    QVERIFY(PlaybinCounter::install());
    m_tone = m_dir.filePath("zil.wav");
    m_toneMp3 = m_dir.filePath("zil.mp3");
    m_adts = m_dir.filePath("anons.aac");
    QVERIFY2(SoundFiles::makeToneWav(m_tone, 0.6) && SoundFiles::encode(m_tone, m_toneMp3) &&
                 SoundFiles::encode(m_tone, m_adts),
             qPrintable(SoundFiles::lastError()));
}

void TestProgramPlayer::init()
{
    m_failures.clear();
    m_started = 0;
    m_player = createMediaPlayer();
    connect(m_player.get(), &IMediaPlayer::failed, this,
            [this](const QString &text) { m_failures << text; });
    connect(m_player.get(), &IMediaPlayer::started, this, [this] { ++m_started; });
}

void TestProgramPlayer::cleanup()
{
    m_player.reset();
}

// A player leaves GStreamer to its first sound; the program warms it up once
// its window is up, so that the first bell does not wait for the loading.
void TestProgramPlayer::warmUpLoadsTheOutputAndDecodersAhead()
{
    const auto loaded = [](const char *name) {
        GstPlugin *plugin = gst_registry_find_plugin(gst_registry_get(), name);
        const bool isLoaded = plugin && gst_plugin_is_loaded(plugin);
        if (plugin)
            gst_object_unref(plugin);
        return isLoaded;
    };
    QVERIFY(!loaded("pulseaudio"));
    warmUpAudio();
    QThreadPool::globalInstance()->waitForDone();
    for (const char *name : {"pulseaudio", "playback", "mpg123", "wavparse"})
        QVERIFY2(loaded(name), name);
}

// Its name says mp3, its bytes are text: open() returns at once, and the
// failure comes once, as the file's (it is closed), never as the output's.
void TestProgramPlayer::fileNoDecoderReadsFailsOnceAndCloses()
{
    const QString text = m_dir.filePath("liste notu.mp3");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Bu bir ses dosyası değil, teneffüs listesi için bir not.\n");
    file.close();

    m_player->setFileName(text);
    m_player->open();
    m_player->play();
    QTRY_COMPARE(m_failures.size(), 1);
    QVERIFY(!m_player->isOpen());
    QVERIFY2(m_failures.first().contains("liste notu.mp3") &&
                 m_failures.first().contains("ses dosyası değil"),
             qPrintable(m_failures.first()));
    QTest::qWait(2 * ThreadedMediaPlayer::RetryIntervalMs);
    QCOMPARE(m_failures.size(), 1);
    QCOMPARE(m_started, 0);
}

// ADTS frames carry no length: it is counted from them, and the sound plays to
// its end, where the position meets the length.
void TestProgramPlayer::adtsAacPlaysToItsEnd()
{
    MonitorRecorder recorder;
    QVERIFY2(recorder.start(), qPrintable(recorder.errorText()));
    m_player->setFileName(m_adts);
    m_player->open();
    m_player->play();
    QTRY_COMPARE(m_started, 1);
    const qint64 length = m_player->length();
    QVERIFY2(qAbs(length - 600) <= 60, qPrintable(QString::number(length)));
    QTRY_COMPARE_WITH_TIMEOUT(m_player->position(), length, 3000);
    recorder.stop();
    QVERIFY(recorder.peakLevelDb(0) > MonitorRecorder::HeardDb);
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join('\n')));
}

// Ten seconds of variable bitrate with no header that gives the length, two
// hundred times over: more than half an hour. Its length is estimated from a
// part of it; the sound starts, is heard, and is not reported late.
void TestProgramPlayer::longMp3WithoutHeaderStartsWithoutReadingItWhole()
{
    const QString wav = m_dir.filePath("varied.wav");
    const QString part = m_dir.filePath("part.mp3");
    const QString whole = m_dir.filePath("uzun marş.mp3");
    constexpr int Times = 200;
    QVERIFY2(SoundFiles::makeVariedWav(wav, 10) && SoundFiles::encodeVbrWithoutHeader(wav, part) &&
                 SoundFiles::repeat(part, Times, whole),
             qPrintable(SoundFiles::lastError()));
    const qint64 size = QFileInfo(whole).size();

    MonitorRecorder recorder;
    QVERIFY2(recorder.start(), qPrintable(recorder.errorText()));
    const qint64 readBefore = bytesRead();
    m_player->setFileName(whole);
    m_player->open();
    m_player->play();
    QTRY_COMPARE(m_started, 1);
    const qint64 read = bytesRead() - readBefore;
    QTRY_VERIFY(m_player->position() >= 300);
    recorder.stop();

    QVERIFY2(read < size / 4,
             qPrintable(QStringLiteral("%1 of %2 bytes read").arg(read).arg(size)));
    QVERIFY(recorder.peakLevelDb(0) > MonitorRecorder::HeardDb);
    const qint64 length = m_player->length();
    QVERIFY2(qAbs(length - Times * 10000) <= Times * 10000 / 10,
             qPrintable(QString::number(length)));
    QVERIFY(m_player->position() < length);
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join('\n')));
}

// Each sound's pipeline, bus messages and threads are freed: after fifty,
// prepared or not, replaced or played through, the process holds what it held
// after the first few.
void TestProgramPlayer::fiftySoundsLeaveNothingBehind()
{
    const auto ring = [this](int i) {
        const QString file = i % 2 ? m_tone : m_toneMp3;
        if (i % 3 == 0)
            m_player->prepare(file); // taken over by the open
        else if (i % 5 == 0)
            m_player->prepare(i % 2 ? m_toneMp3 : m_tone); // dropped by the open
        m_player->setFileName(file);
        m_player->open();
        m_player->play();
        QTRY_COMPARE(m_started, i + 1);
        if (i % 4 == 0)
            QTRY_COMPARE(m_player->position(), m_player->length()); // played through
        else
            m_player->stop();
    };
    constexpr int First = 5;
    for (int i = 0; i < First; ++i) {
        ring(i);
        if (QTest::currentTestFailed())
            return;
    }
    m_player->close();
    QTRY_COMPARE(PlaybinCounter::live(), 0);
    {
        // The count works: a playbin made here is seen, and seen to go.
        auto *probe = static_cast<GstElement *>(
            gst_object_ref_sink(gst_element_factory_make("playbin", nullptr)));
        QCOMPARE(PlaybinCounter::live(), 1);
        gst_object_unref(probe);
        QCOMPARE(PlaybinCounter::live(), 0);
    }
    const int descriptors = openDescriptors();
    const int threadsBefore = threads();

    for (int i = First; i < 50; ++i) {
        ring(i);
        if (QTest::currentTestFailed())
            return;
    }
    m_player->close();
    QTRY_COMPARE(PlaybinCounter::live(), 0);
    // GStreamer's pool may keep a streaming thread or two a while longer.
    QTRY_VERIFY2(
        openDescriptors() <= descriptors + 2,
        qPrintable(QStringLiteral("%1 -> %2 descriptors").arg(descriptors).arg(openDescriptors())));
    QTRY_VERIFY2(threads() <= threadsBefore + 2,
                 qPrintable(QStringLiteral("%1 -> %2 threads").arg(threadsBefore).arg(threads())));
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join('\n')));
}

QTEST_GUILESS_MAIN(TestProgramPlayer)
#include "TestProgramPlayer.moc"
