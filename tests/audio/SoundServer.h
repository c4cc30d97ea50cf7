#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// An environment in which neither a sound server nor an ALSA device can be
// reached: the server socket names nothing in dir, and ALSA gets an empty
// configuration.
inline QProcessEnvironment environmentWithoutSound(const QTemporaryDir &dir)
{
    const QString noAlsaDevices = dir.filePath("asound.conf");
    QFile(noAlsaDevices).open(QIODevice::WriteOnly);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PULSE_SERVER", "unix:" + dir.filePath("yok/native"));
    environment.insert("XDG_RUNTIME_DIR", dir.path());
    environment.insert("ALSA_CONFIG_PATH", noAlsaDevices);
    return environment;
}

// What `pactl info` says of the server this process reaches; empty if none
// answers.
inline QString soundServerInfo()
{
    QProcess pactl;
    pactl.start("pactl", {"info"});
    if (!pactl.waitForFinished(5000) || pactl.exitStatus() != QProcess::NormalExit ||
        pactl.exitCode() != 0)
        return {};
    return QString::fromUtf8(pactl.readAllStandardOutput());
}

// Whether a sound server answers (scripts/sound-server starts a private one).
inline bool soundServerAnswers()
{
    return !soundServerInfo().isEmpty();
}

// Whether the server is of the kind VELORIN_SOUND_SERVER asks for (pulseaudio
// or pipewire), so that a test pass meant for one never runs on the other;
// true when nothing is asked. PipeWire names itself "PulseAudio (on PipeWire
// x.y.z)".
inline bool soundServerIsOfRequestedKind(const QString &info)
{
    const QByteArray wanted = qgetenv("VELORIN_SOUND_SERVER");
    const bool pipeWire = info.contains("on PipeWire");
    if (wanted == "pipewire")
        return pipeWire;
    if (wanted == "pulseaudio")
        return !pipeWire;
    return true;
}

// Real-backend suites need a sound server. On a developer's machine without
// one they are skipped; in CI they fail, so they can never be skipped there.
// A server of another kind than the one asked for always fails.
#define REQUIRE_SOUND_SERVER()                                                                     \
    do {                                                                                           \
        const QString info = soundServerInfo();                                                    \
        if (info.isEmpty()) {                                                                      \
            if (qgetenv("CI") == "true")                                                           \
                QFAIL("No sound server answers; start one with scripts/sound-server start");       \
            QSKIP("No sound server answers; start one with scripts/sound-server start");           \
        }                                                                                          \
        if (!soundServerIsOfRequestedKind(info))                                                   \
            QFAIL(qPrintable(                                                                      \
                "VELORIN_SOUND_SERVER=" + qEnvironmentVariable("VELORIN_SOUND_SERVER") +           \
                " but the server answering is another:\n" + info));                                \
    } while (false)
