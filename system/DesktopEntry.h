#pragma once

#include <QByteArray>
#include <QString>

// One launcher (.desktop file) that starts a program with no arguments.
struct DesktopEntry
{
    QString name;
    QString comment;          // empty: no Comment key
    QString program;          // absolute path of the executable
    QString workingDirectory; // empty: no Path key
    QString icon;       // absolute path of an icon file or a theme icon's name; empty: no Icon key
    QString categories; // "AudioVideo;Audio;"; empty: no Categories key
};

// This program's own launcher for the executable at that absolute path: run
// in its folder, where the shipped sounds are found, with the icon that lies
// beside it, or the installed theme icon "velorin" when there is none.
DesktopEntry programLauncher(const QString &executable);

// The Exec value that runs program with no arguments: quoted whole, with the
// characters special inside quotes and "%" escaped, so any path works.
QString desktopExecValue(const QString &program);

// The file's text, UTF-8.
QByteArray desktopEntryText(const DesktopEntry &entry);

// Writes the launcher to path, replacing a file of that name; the old file
// stays whole until the new one is complete. Returns false and, when failure
// is given, the system's reason when the file cannot be written.
bool writeDesktopEntry(const QString &path, const DesktopEntry &entry, QString *failure = nullptr);
