#pragma once

#include <QProcess>
#include <QTest>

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
