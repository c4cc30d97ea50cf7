/*
 * Builds .desktop launcher files. programLauncher fills a DesktopEntry for the executable.
 * desktopEntryText writes each key with its value escaped as a string, after the Exec path has
 * been quoted. writeDesktopEntry saves the text through QSaveFile, so a half-written file never
 * replaces the old one.
 */
#include "system/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A value of type string: backslash and control characters escaped, and a
// leading space kept (readers trim spaces after "=").
QString escapeString(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

} // namespace

DesktopEntry programLauncher(const QString &executable)
{
    const QFileInfo program(executable);
    DesktopEntry entry;
    entry.name = QStringLiteral("Velorin");
    entry.comment = QStringLiteral("Okul zili programı");
    entry.program = executable;
    entry.workingDirectory = program.absolutePath();
    const QString icon = program.absoluteDir().filePath(QStringLiteral("velorin.svg"));
    // The icon file beside the executable is used when present; otherwise the theme name is
    // written.
    entry.icon = QFileInfo::exists(icon) ? icon : QStringLiteral("velorin");
    // Menus file it under sound and under education.
    entry.categories = QStringLiteral("AudioVideo;Audio;Education;");
    return entry;
}

QString desktopExecValue(const QString &program)
{
    // Inside double quotes ", `, $ and \ take a backslash; "%" starts a field
    // code anywhere, so a literal one is doubled.
    QString quoted = QStringLiteral("\"");
    // Example: /opt/50%/a$b becomes "/opt/50%%/a\$b" with the surrounding quotes; escapeString
    // then doubles the backslash, so the file holds a\\$b.
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QByteArray desktopEntryText(const DesktopEntry &entry)
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n");
    text += QStringLiteral("Name=") + escapeString(entry.name) + QLatin1Char('\n');
    if (!entry.comment.isEmpty())
        text += QStringLiteral("Comment=") + escapeString(entry.comment) + QLatin1Char('\n');
    // The string escaping is undone before the quoting, so it goes on top.
    text +=
        QStringLiteral("Exec=") + escapeString(desktopExecValue(entry.program)) + QLatin1Char('\n');
    if (!entry.workingDirectory.isEmpty())
        text += QStringLiteral("Path=") + escapeString(entry.workingDirectory) + QLatin1Char('\n');
    if (!entry.icon.isEmpty())
        text += QStringLiteral("Icon=") + escapeString(entry.icon) + QLatin1Char('\n');
    if (!entry.categories.isEmpty())
        text += QStringLiteral("Categories=") + escapeString(entry.categories) + QLatin1Char('\n');
    // Terminal=false is always written, so the program never opens in a terminal.
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

bool writeDesktopEntry(const QString &path, const DesktopEntry &entry, QString *failure)
{
    QSaveFile file(path);
    const QByteArray text = desktopEntryText(entry);
    // A short write counts as failure; without commit the old file is left unchanged.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    if (failure)
        *failure = file.errorString();
    return false;
}
