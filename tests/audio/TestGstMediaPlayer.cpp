// The real media player on a real sound server (a null sink in CI), with what
// it plays recorded from the sink's monitor.
#include "MonitorRecorder.h"
#include "SoundFiles.h"
#include "SoundServer.h"

#include "audio/AudioBackend.h"
#include "audio/GstMediaPlayer.h"
#include "core/Errors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

using SoundFiles::Channels;

// Every case runs on players made fresh by init and released in cleanup, while the sound files are
// made once in initTestCase and shared by all cases through m_folder.
class TestGstMediaPlayer : public QObject
{
    Q_OBJECT

private slots:
    // REQUIRE_SOUND_SERVER comes first, so without a server nothing below it runs and no files are
    // made.
    void initTestCase();
    void init();
    void cleanup();

    void formats_data();
    void formats();
    void openErrors_data();
    void openErrors();
    void unreadableFile();
    void noFileOpen();
    void stopKeepsPositionAndPlayResumes();
    void playAtEndRestarts();
    void seekWhileStoppedThenPlay();
    void seekToLengthThenPlayRestarts();
    void togglePause();
    void playStartsAtOnceAfterAWait_data();
    void playStartsAtOnceAfterAWait();
    void preparedPipelineIsTakenOver_data();
    void preparedPipelineIsTakenOver();
    void openReplacesTheOpenFile();
    void twoPlayersSoundTogether();
    void noSoundServerFailsOpen();

private:
    // Joins with a plain '/', so name must be a bare file name inside m_folder.
    QString file(const QString &name) const { return m_folder + '/' + name; }
    // QFAIL inside this helper only returns from the helper: the failure is recorded, but the
    // calling test goes on running after it.
    void openFile(IMediaPlayer &player, const QString &path);
    // Returns the PlayerError's text, or an empty string when the open succeeds, so a row
    // expecting failure then fails on its startsWith check.
    QString openError(IMediaPlayer &player, const QString &path);
    // Runs the AUDIO_PROBE program with the given environment and returns its trimmed standard
    // output; exitCode is set to -1 when it does not finish.
    QString runProbe(const QStringList &arguments, const QProcessEnvironment &environment,
                     int &exitCode);

    QTemporaryDir m_dir;
    QString m_folder; // blanks and Turkish letters on purpose
    QString m_tone;   // 2 s, both channels
    QString m_left;   // 3 s, left channel only
    QString m_right;  // 3 s, right channel only
    // m_other is used only where two players must sound at once.
    std::unique_ptr<IMediaPlayer> m_player;
    std::unique_ptr<IMediaPlayer> m_other;
};

void TestGstMediaPlayer::initTestCase()
{
    REQUIRE_SOUND_SERVER();
    QVERIFY(m_dir.isValid());
    // The folder name has blanks and non-ASCII letters, so every open goes through such a path.
    m_folder = m_dir.filePath(QStringLiteral("ses dosyaları ğüşıöç İĞ"));
    QVERIFY(QDir().mkpath(m_folder));

    // Tools get plain names; the player gets the Turkish ones.
    const auto make = [this](const QString &plain, const QString &name, auto &&maker) {
        const QString temporary = m_dir.filePath(plain);
        QVERIFY2(maker(temporary), qPrintable(SoundFiles::lastError()));
        QVERIFY(QFile::rename(temporary, file(name)));
    };
    // These two 1.5 s sources feed the encoders, which is why formats expects each encoded file to
    // be about 1500 ms long.
    const QString wav15 = m_dir.filePath("tone15.wav");
    const QString varied15 = m_dir.filePath("varied15.wav");
    QVERIFY2(SoundFiles::makeToneWav(wav15, 1.5), qPrintable(SoundFiles::lastError()));
    QVERIFY2(SoundFiles::makeVariedWav(varied15, 1.5), qPrintable(SoundFiles::lastError()));

    m_tone = file("zil sesi çalıyor.wav");
    m_left = file("sol kanal ğ.wav");
    m_right = file("sağ kanal ş.wav");
    make("tone.wav", "zil sesi çalıyor.wav",
         [](const QString &p) { return SoundFiles::makeToneWav(p, 2.0); });
    make("left.wav", "sol kanal ğ.wav",
         [](const QString &p) { return SoundFiles::makeToneWav(p, 3.0, Channels::LeftOnly); });
    make("right.wav", "sağ kanal ş.wav",
         [](const QString &p) { return SoundFiles::makeToneWav(p, 3.0, Channels::RightOnly); });
    // The WAV row uses a byte-for-byte copy of the source, so its length must match within 1 ms.
    QVERIFY(QFile::copy(wav15, file("biçim dalga.wav")));
    // The suffix is what picks the encoder, so it is kept in both the temporary and the final
    // name.
    for (const QString suffix : {"mp3", "ogg", "flac", "m4a", "aac", "wma"}) {
        make("tone15." + suffix, "biçim çan sesi." + suffix,
             [&](const QString &p) { return SoundFiles::encode(wav15, p); });
    }
    // Encoded from the half tone, half noise file, so a length guessed from the first frames would
    // miss 1500 ms by far more than the row's 60 ms.
    make("vbr.mp3", "değişken hız İı.mp3",
         [&](const QString &p) { return SoundFiles::encodeVbrWithoutHeader(varied15, p); });

    // The variable-bitrate file must really lack the header that gives its length.
    QFile vbr(file("değişken hız İı.mp3"));
    // Only the first 1024 bytes are searched for the three header tags; finding any would mean the
    // row no longer tests finding a length without a header.
    QVERIFY(vbr.open(QIODevice::ReadOnly));
    const QByteArray head = vbr.read(1024);
    QVERIFY(!head.contains("Xing") && !head.contains("Info") && !head.contains("VBRI"));
}

void TestGstMediaPlayer::init()
{
    // Fresh players each case, so no position, open file or prepared pipeline carries over from
    // the one before.
    m_player = createDirectMediaPlayer();
    m_other = createDirectMediaPlayer();
}

void TestGstMediaPlayer::cleanup()
{
    m_player.reset();
    m_other.reset();
}

void TestGstMediaPlayer::openFile(IMediaPlayer &player, const QString &path)
{
    // The name is set first because open takes no argument and opens whatever name was set last.
    player.setFileName(path);
    try {
        player.open();
    } catch (const PlayerError &e) {
        QFAIL(qPrintable(e.text()));
    }
}

QString TestGstMediaPlayer::openError(IMediaPlayer &player, const QString &path)
{
    player.setFileName(path);
    try {
        player.open();
    } catch (const PlayerError &e) {
        return e.text();
    }
    return {};
}

QString TestGstMediaPlayer::runProbe(const QStringList &arguments,
                                     const QProcessEnvironment &environment, int &exitCode)
{
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(AUDIO_PROBE, arguments);
    // The probe is killed on timeout so it does not outlive the test.
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        exitCode = -1;
        return QStringLiteral("audio_probe did not finish");
    }
    exitCode = probe.exitCode();
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

void TestGstMediaPlayer::formats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("toleranceMs");
    // Lossy encoders add a few frames of delay and padding at the ends.
    QTest::newRow("wav") << "biçim dalga.wav" << 1;
    // Example: an mp3 reported at 1530 ms passes with 60, while the WAV row only accepts 1499 to
    // 1501.
    QTest::newRow("mp3") << "biçim çan sesi.mp3" << 60;
    QTest::newRow("mp3 VBR without header") << "değişken hız İı.mp3" << 60;
    QTest::newRow("ogg") << "biçim çan sesi.ogg" << 5;
    QTest::newRow("flac") << "biçim çan sesi.flac" << 1;
    QTest::newRow("m4a") << "biçim çan sesi.m4a" << 60;
    QTest::newRow("aac ADTS, no length written") << "biçim çan sesi.aac" << 60;
    QTest::newRow("wma") << "biçim çan sesi.wma" << 60;
}

// Each format opens with its length known, plays audibly to its end, and
// reports the end (position = length) only once it has played that long.
void TestGstMediaPlayer::formats()
{
    QFETCH(QString, name);
    QFETCH(int, toleranceMs);
    openFile(*m_player, file(name));
    const qint64 length = m_player->length();
    QVERIFY2(qAbs(length - 1500) <= toleranceMs, qPrintable(QString::number(length)));

    MonitorRecorder recorder;
    QVERIFY2(recorder.start(), qPrintable(recorder.errorText()));
    QElapsedTimer played;
    played.start();
    m_player->play();
    qint64 last = 0;
    // Polls every 10 ms for at most length + 3 s; it stops only when position equals length
    // exactly, so a player that halts short of the length leaves last below length and the
    // QCOMPARE after the loop fails.
    while (played.elapsed() < length + 3000) {
        const qint64 position = m_player->position();
        // Position must never go backwards while playing.
        QVERIFY2(position >= last,
                 qPrintable(QStringLiteral("%1 after %2").arg(position).arg(last)));
        last = position;
        if (position == length)
            break;
        QTest::qWait(10);
    }
    recorder.stop();
    QCOMPARE(last, length);
    // Never earlier than the sound itself: a bell must not be cut short.
    QVERIFY2(played.elapsed() >= length - 150, qPrintable(QString::number(played.elapsed())));
    // Both channels must be heard, as the source tone is stereo.
    QVERIFY(recorder.peakLevelDb(0) > MonitorRecorder::HeardDb);
    QVERIFY(recorder.peakLevelDb(1) > MonitorRecorder::HeardDb);
}

void TestGstMediaPlayer::openErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

    // The empty and text files are written while the rows are built and stay in m_folder for the
    // rest of the run.
    const QString empty = file("boş dosya.mp3");
    QFile(empty).open(QIODevice::WriteOnly);
    const QString text = file("metin dosyası.mp3");
    QFile textFile(text);
    textFile.open(QIODevice::WriteOnly);
    textFile.write("Bu bir ses dosyası değil, düz bir metin.\r\n");
    textFile.close();

    // reason is a fragment checked with contains, not the whole message.
    QTest::newRow("missing") << file("olmayan zil.mp3") << "Dosya bulunamadı.";
    QTest::newRow("empty") << empty << "Dosya boş.";
    QTest::newRow("text file") << text << "ses dosyası değil";
    QTest::newRow("folder") << m_folder << "Bu bir klasör, ses dosyası değil.";
    QTest::newRow("no name") << QString() << "Dosya adı verilmemiş.";
}

// A failed open names the file and the reason, and leaves no file open, even
// when one was open before.
void TestGstMediaPlayer::openErrors()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // A file is opened first, so each row also proves that a failed open closes what was open
    // before.
    openFile(*m_player, m_tone);

    const QString text = openError(*m_player, path);
    // The message starts with a fixed lead, the path and a newline, with the reason after it; for
    // the no-name row the path is empty, so the newline follows the lead directly.
    QVERIFY2(text.startsWith(QStringLiteral("Dosya açılamadı: %1\n").arg(path)), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY(!m_player->isOpen());
    // After the failure position reads 0 and length throws, just as in noFileOpen with nothing
    // ever opened.
    QCOMPARE(m_player->position(), 0);
    QVERIFY_THROWS_EXCEPTION(PlayerError, m_player->length());
}

void TestGstMediaPlayer::unreadableFile()
{
    // A folder a plain user may enter, holding a file nobody may read.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Others may enter and list the folder, but the file gets no permissions at all.
    QVERIFY(QFile::setPermissions(
        dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                        QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    const QString path = dir.filePath("okunmaz zil ş.wav");
    QVERIFY(QFile::copy(m_tone, path));
    QVERIFY(QFile::setPermissions(path, {}));

    QString text;
    // Root could still read the file, so as root the open runs in the probe with --as-nobody,
    // whose exit code 1 and standard output carry the error text.
    if (geteuid() == 0) {
        int exitCode = 0;
        text = runProbe({"--as-nobody", "open", path}, QProcessEnvironment::systemEnvironment(),
                        exitCode);
        QCOMPARE(exitCode, 1);
    } else {
        text = openError(*m_player, path);
    }
    QVERIFY2(text.startsWith(QStringLiteral("Dosya açılamadı: %1\n").arg(path)), qPrintable(text));
    QVERIFY2(text.contains("Dosya okunamıyor: okuma izni yok."), qPrintable(text));
}

void TestGstMediaPlayer::noFileOpen()
{
    // The same checks hold before any file was opened and again after one was opened, played and
    // closed; close with nothing open must not throw.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(!m_player->isOpen());
        QVERIFY_THROWS_EXCEPTION(PlayerError, m_player->play());
        QVERIFY_THROWS_EXCEPTION(PlayerError, m_player->stop());
        QVERIFY_THROWS_EXCEPTION(PlayerError, m_player->togglePause());
        QVERIFY_THROWS_EXCEPTION(PlayerError, m_player->seek(100));
        QVERIFY_THROWS_EXCEPTION(PlayerError, m_player->length());
        QCOMPARE(m_player->position(), 0);
        m_player->close();
        // Second round: after a file was open and has been closed.
        openFile(*m_player, m_tone);
        m_player->play();
        m_player->close();
    }
}

void TestGstMediaPlayer::stopKeepsPositionAndPlayResumes()
{
    openFile(*m_player, m_tone);
    m_player->play();
    // Stop must keep the position, here between 500 and 1500 ms of the 2000 ms tone.
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() >= 500, 3000);
    m_player->stop();
    const qint64 stoppedAt = m_player->position();
    QVERIFY(stoppedAt >= 500 && stoppedAt < 1500);

    // The 100 ms wait lets sound already on its way to the sink pass, so the recording sees only
    // what comes after stop.
    QTest::qWait(100);
    MonitorRecorder recorder;
    QVERIFY2(recorder.record(300), qPrintable(recorder.errorText()));
    QVERIFY(recorder.peakLevelDb(0) < MonitorRecorder::SilentDb);
    QVERIFY(qAbs(m_player->position() - stoppedAt) <= 20);
    QVERIFY(m_player->isOpen());

    m_player->play();
    // Play resumes from where stop left it, not from 0, within the 20 ms tolerance used
    // throughout.
    QVERIFY(m_player->position() >= stoppedAt - 20);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() >= stoppedAt + 200, 3000);
    QVERIFY(m_player->position() < m_player->length());
}

void TestGstMediaPlayer::playAtEndRestarts()
{
    openFile(*m_player, m_tone);
    const qint64 length = m_player->length();
    // Plays the last 300 ms of the tone; position must reach the length exactly and stay there.
    m_player->seek(length - 300);
    m_player->play();
    QTRY_COMPARE_WITH_TIMEOUT(m_player->position(), length, 3000);
    // It stays at the end: the end of a sound is seen by polling.
    QTest::qWait(200);
    QCOMPARE(m_player->position(), length);

    MonitorRecorder recorder;
    QVERIFY2(recorder.start(), qPrintable(recorder.errorText()));
    // Play at the end starts over: right away the position is below 500.
    m_player->play();
    QVERIFY(m_player->position() < 500);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() >= 500, 3000);
    recorder.stop();
    QVERIFY(m_player->position() < length);
    QVERIFY(recorder.peakLevelDb(0) > MonitorRecorder::HeardDb);
}

void TestGstMediaPlayer::seekWhileStoppedThenPlay()
{
    openFile(*m_player, m_tone);
    // Seeking while stopped moves the position without starting the sound.
    m_player->seek(1200);
    QVERIFY(qAbs(m_player->position() - 1200) <= 20);
    // A seek does not start the sound.
    MonitorRecorder recorder;
    QVERIFY2(recorder.record(200), qPrintable(recorder.errorText()));
    QVERIFY(recorder.peakLevelDb(0) < MonitorRecorder::SilentDb);
    QVERIFY(qAbs(m_player->position() - 1200) <= 20);

    QVERIFY2(recorder.start(), qPrintable(recorder.errorText()));
    m_player->play();
    // 1180 is the 1200 seek less the 20 ms tolerance: play starts from the seek point.
    QVERIFY(m_player->position() >= 1180);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() >= 1500, 3000);
    recorder.stop();
    QVERIFY(recorder.peakLevelDb(0) > MonitorRecorder::HeardDb);
    // Back to an earlier point while playing.
    m_player->seek(300);
    QVERIFY(m_player->position() < 400);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() >= 450, 3000);
}

void TestGstMediaPlayer::seekToLengthThenPlayRestarts()
{
    openFile(*m_player, m_tone);
    const qint64 length = m_player->length();
    m_player->play();
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() >= 200, 3000);
    // Beyond the length counts as the length: a slider's far right end.
    m_player->seek(length + 5000);
    QCOMPARE(m_player->position(), length);
    m_player->play();
    QVERIFY(m_player->position() < 200);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() >= 300, 3000);
}

void TestGstMediaPlayer::togglePause()
{
    openFile(*m_player, m_tone);
    // Neither playing nor paused: nothing happens.
    m_player->togglePause();
    QTest::qWait(300);
    QCOMPARE(m_player->position(), 0);

    m_player->play();
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() >= 300, 3000);
    // Pausing must hold the position within 20 ms over 300 ms.
    m_player->togglePause();
    const qint64 pausedAt = m_player->position();
    QTest::qWait(300);
    QVERIFY(qAbs(m_player->position() - pausedAt) <= 20);

    m_player->togglePause();
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() >= pausedAt + 200, 3000);

    m_player->stop();
    const qint64 stoppedAt = m_player->position();
    // After stop, togglePause must not resume: the player is neither playing nor paused.
    m_player->togglePause();
    QTest::qWait(300);
    QVERIFY(qAbs(m_player->position() - stoppedAt) <= 20);
}

void TestGstMediaPlayer::playStartsAtOnceAfterAWait_data()
{
    // Each row names the state the player is left in before a 1.5 s wait.
    QTest::addColumn<QString>("before");
    QTest::newRow("opened") << "open";
    QTest::newRow("seeked after open") << "seek";
    QTest::newRow("stopped") << "stop";
    QTest::newRow("paused") << "pause";
    QTest::newRow("at the end") << "end";
    QTest::newRow("prepared, then opened") << "prepare";
}

// However long the player waited, play (or resume) is heard at once, and from
// where the player stood.
void TestGstMediaPlayer::playStartsAtOnceAfterAWait()
{
    QFETCH(QString, before);
    // In the prepare row the wait falls between prepare and open, with no wait after open.
    if (before == "prepare") {
        m_player->prepare(m_tone);
        QTest::qWait(1500);
    }
    openFile(*m_player, m_tone);
    const qint64 length = m_player->length();
    qint64 from = 0;
    // from stays 0 for open, prepare and end; in the end row play restarts from the start.
    if (before == "seek") {
        m_player->seek(800);
        from = 800;
    } else if (before == "end") {
        m_player->seek(length - 200);
        m_player->play();
        QTRY_COMPARE_WITH_TIMEOUT(m_player->position(), length, 3000);
    } else if (before != "open" && before != "prepare") {
        m_player->play();
        QTRY_VERIFY_WITH_TIMEOUT(m_player->position() >= 300, 3000);
        before == "stop" ? m_player->stop() : m_player->togglePause();
        from = m_player->position();
    }
    // The wait is the point of the test: play must not be slower after the player has stood idle.
    if (before != "prepare")
        QTest::qWait(1500);

    MonitorRecorder recorder;
    QVERIFY2(recorder.start(), qPrintable(recorder.errorText()));
    // Only the pause row resumes with togglePause; the others call play.
    before == "pause" ? m_player->togglePause() : m_player->play();
    QVERIFY(qAbs(m_player->position() - from) <= 20);
    QTest::qWait(700);
    recorder.stop();
    // The sound must begin within 0 to 299 ms of the recording's start, and the position must
    // advance at least 300 ms in the 700 ms wait.
    const int onset = recorder.onsetMs(0);
    QVERIFY2(onset >= 0 && onset < 300, qPrintable(QString::number(onset)));
    QVERIFY(m_player->position() >= from + 300);
}

void TestGstMediaPlayer::preparedPipelineIsTakenOver_data()
{
    QTest::addColumn<QString>("openBefore"); // what the player has open meanwhile
    QTest::addColumn<QString>("prepared");
    QTest::newRow("nothing open") << ""
                                  << "tone";
    QTest::newRow("another file open") << "left"
                                       << "tone";
    // A bell that rings the file of the bell before it, left open and stopped.
    QTest::newRow("the same file open") << "tone"
                                        << "tone";
    QTest::newRow("another file prepared") << ""
                                           << "left";
    QTest::newRow("nothing prepared") << "tone"
                                      << "";
}

// An open of the file prepared takes its pipeline over, whatever the player
// had open meanwhile.
void TestGstMediaPlayer::preparedPipelineIsTakenOver()
{
    QFETCH(QString, openBefore);
    QFETCH(QString, prepared);
    const QHash<QString, QString> files{{"tone", m_tone}, {"left", m_left}};
    // The cast is needed for openedPrepared; the QVERIFY fails if createDirectMediaPlayer gave
    // another kind of player.
    auto *player = dynamic_cast<GstMediaPlayer *>(m_player.get());
    QVERIFY(player);
    // Leaves the file open and stopped after about 100 ms of playing.
    if (!openBefore.isEmpty()) {
        openFile(*player, files.value(openBefore));
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(player->position() >= 100, 3000);
        player->stop();
    }
    if (!prepared.isEmpty())
        player->prepare(files.value(prepared));
    openFile(*player, m_tone);
    // m_tone is always the file opened, so the pipeline is taken over only when the tone was
    // prepared; a prepared left file or nothing prepared gives false.
    QCOMPARE(player->openedPrepared(), prepared == "tone");
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(player->position() >= 200, 3000);
}

void TestGstMediaPlayer::openReplacesTheOpenFile()
{
    openFile(*m_player, m_left);
    m_player->play();
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() >= 200, 3000);

    openFile(*m_player, m_tone);
    // Exactly 2000: the length is the new tone's, not the left file's 3000.
    QCOMPARE(m_player->length(), 2000);
    QCOMPARE(m_player->position(), 0);
    QTest::qWait(100);
    MonitorRecorder recorder;
    QVERIFY2(recorder.record(300), qPrintable(recorder.errorText()));
    // Opening a new file must leave the player silent, even though the old one was playing.
    QVERIFY(recorder.peakLevelDb(0) < MonitorRecorder::SilentDb);
}

// The bell player and the music player sound at once, each on its own; the
// test files use one channel each so the monitor tells them apart.
void TestGstMediaPlayer::twoPlayersSoundTogether()
{
    // The left file sounds on channel 0 and the right file on channel 1, so each channel shows one
    // player.
    openFile(*m_player, m_left);
    openFile(*m_other, m_right);
    m_player->play();
    m_other->play();
    QTest::qWait(100);
    MonitorRecorder both;
    QVERIFY2(both.record(400), qPrintable(both.errorText()));
    QVERIFY(both.peakLevelDb(0) > MonitorRecorder::HeardDb);
    QVERIFY(both.peakLevelDb(1) > MonitorRecorder::HeardDb);

    // Stopping one player silences only its channel; the other keeps playing, past 500 ms by now.
    m_other->stop();
    QTest::qWait(100);
    MonitorRecorder one;
    QVERIFY2(one.record(400), qPrintable(one.errorText()));
    QVERIFY(one.peakLevelDb(0) > MonitorRecorder::HeardDb);
    QVERIFY(one.peakLevelDb(1) < MonitorRecorder::SilentDb);
    QVERIFY(m_player->position() > 500);
}

// Without a sound server or a sound device the player must say so at Open,
// not play silently into nothing; in Turkish, and without blaming the file.
void TestGstMediaPlayer::noSoundServerFailsOpen()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QProcessEnvironment environment = environmentWithoutSound(dir);
    int exitCode = 0;
    const QString text = runProbe({"open", m_tone}, environment, exitCode);
    // Exit code 1 with a lead that differs from the open errors, so the failure is not put on the
    // file.
    QCOMPARE(exitCode, 1);
    QVERIFY2(text.startsWith(QStringLiteral("Ses çıkışı bulunamadı: %1\n").arg(m_tone)),
             qPrintable(text));
    // GStreamer's English ("Could not open audio device for playback.") stays out.
    const QString reason = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
    // No parenthesis and no "Dosya" in the reason, so neither GStreamer's own text nor a file
    // error slips through.
    QVERIFY2(!reason.isEmpty() && !reason.contains(QLatin1Char('(')) && !reason.contains("Dosya"),
             qPrintable(text));
}

// A GUI-less test main: the player needs no QApplication.
QTEST_GUILESS_MAIN(TestGstMediaPlayer)
#include "TestGstMediaPlayer.moc"
