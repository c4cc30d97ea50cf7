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

// Whether a sound server answers (scripts/sound-server starts a private one).
inline bool soundServerAnswers()
{
    QProcess pactl;
    pactl.start("pactl", {"info"});
    return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit &&
           pactl.exitCode() == 0;
}

// Real-backend suites need a sound server. On a developer's machine without
// one they are skipped; in CI they fail, so they can never be skipped there.
#define REQUIRE_SOUND_SERVER()                                                                     \
    do {                                                                                           \
        if (!soundServerAnswers()) {                                                               \
            if (qgetenv("CI") == "true")                                                           \
                QFAIL("No sound server answers; start one with scripts/sound-server start");       \
            QSKIP("No sound server answers; start one with scripts/sound-server start");           \
        }                                                                                          \
    } while (false)
