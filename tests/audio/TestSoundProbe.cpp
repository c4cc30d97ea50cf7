// The sound check's probe on a real sound server: the output is found, and
// found missing where neither a server nor an ALSA device can be reached; a
// file is read with the output there.

#include "SoundFiles.h"
#include "SoundServer.h"

#include "audio/GstSoundProbe.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestSoundProbe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outputIsFoundWhereItIs_data();
    void outputIsFoundWhereItIs();
    void fileIsReadWithTheOutputThere();
};

void TestSoundProbe::initTestCase()
{
    REQUIRE_SOUND_SERVER();
}

void TestSoundProbe::outputIsFoundWhereItIs_data()
{
    QTest::addColumn<bool>("withoutSound");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the sound server") << false << "present";
    QTest::newRow("no server, no ALSA device") << true << "absent";
}

void TestSoundProbe::outputIsFoundWhereItIs()
{
    QFETCH(bool, withoutSound);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess probe;
    if (withoutSound)
        probe.setProcessEnvironment(environmentWithoutSound(dir));
    probe.start(AUDIO_PROBE, {"sound-output"});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), expected);
}

void TestSoundProbe::fileIsReadWithTheOutputThere()
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("zil.wav");
    QVERIFY2(SoundFiles::makeToneWav(wav, 0.5), qPrintable(SoundFiles::lastError()));
    GstSoundProbe probe;
    QVERIFY(probe.outputPresent());
    QCOMPARE(int(probe.checkFile(wav).kind), int(ISoundProbe::FileVerdict::Kind::Readable));
    QCOMPARE(int(probe.checkFile(dir.filePath("yok.wav")).kind),
             int(ISoundProbe::FileVerdict::Kind::Missing));
}

QTEST_GUILESS_MAIN(TestSoundProbe)
#include "TestSoundProbe.moc"
