#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the command line asks for, decided before any window exists.
struct CommandLineAnswer
{
    bool start = false; // nothing asked: the program starts as usual
    int exitCode = 0;
    QString output; // for standard output
    QString error;  // for standard error
    // Qt's own choices given on the command line, for the display check.
    QString platform;
    QString display;
};

// The program takes no arguments but --help and --version, and Qt's own
// window-system options, which it leaves to Qt. arguments: the
// whole command line, the program's name first. Needs an application object
// (any kind) for the program's name and Qt's Turkish texts.
CommandLineAnswer answerCommandLine(const QStringList &arguments);

// Whether the window can come up at all: Qt ends the program outright when
// its platform plugin finds no display, so this is checked first, from the
// environment. A platform Qt chooses itself (QT_QPA_PLATFORM) needs no desktop
// session; "xcb" needs DISPLAY and "wayland" WAYLAND_DISPLAY.
bool displayAvailable(const QProcessEnvironment &environment);

// The short Turkish line said when there is no display.
QString noDisplayMessage();

// Everything main() does before the window: answers arguments and refuses to
// start without a display. Returns the exit code, or -1 when the program is
// to start.
int runCommandLine(int argc, char **argv);
