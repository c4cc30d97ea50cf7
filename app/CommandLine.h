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
// The short Turkish line said when the display the environment names cannot
// be reached (no X server on DISPLAY, say).
QString unreachableDisplayMessage(const QProcessEnvironment &environment);

// Qt ends the program outright (an abort, in English) when its platform
// plugin cannot reach the display the environment names. Between these two
// calls, around the making of the application object, Qt's messages are held
// back: a fatal one is answered by unreachableDisplayMessage() on standard
// error and exit code 1; the others are passed on at the end.
void beginReachingDisplay();
void endReachingDisplay();

// Everything main() does before the window: answers arguments and refuses to
// start without a display. Returns the exit code, or -1 when the program is
// to start.
int runCommandLine(int argc, char **argv);
