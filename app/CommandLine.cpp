#include "app/CommandLine.h"

#include "app/VelorinMain.h"
#include "system/About.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Programs that read the exit code tell a wrong call from a failure by it.
constexpr int UsageError = 2;

void print(FILE *stream, const QString &text)
{
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

bool platformAvailable(const QString &platform, const QProcessEnvironment &environment)
{
    // "xcb:option=value": the name is before the first colon.
    const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QStringLiteral("xcb"))
        return !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    if (name.startsWith(QStringLiteral("wayland")))
        return !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // offscreen, minimal, vnc, eglfs, linuxfb: no desktop session to look for.
    return !name.isEmpty();
}

} // namespace

CommandLineAnswer answerCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Okul zili programı: haftalık ders programına göre zilleri, anonsları ve teneffüs "
        "müziğini kendiliğinden çalar."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Bu yardımı gösterir."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Sürüm bilgisini gösterir."));
    parser.addOption(help);
    parser.addOption(version);
    // Qt's own options are Qt's business: a desktop's session manager starts
    // a program it restores with -session, and -platform or -display choose
    // where the window goes. Qt takes them off the command line itself.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const auto qtOption = [](const char *name, bool takesValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(),
                                  takesValue ? QStringLiteral("value") : QString());
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        return option;
    };
    const QCommandLineOption platform = qtOption("platform", true);
    const QCommandLineOption display = qtOption("display", true);
    parser.addOption(platform);
    parser.addOption(display);
    for (const char *name :
         {"session", "platformtheme", "platformpluginpath", "plugin", "style", "stylesheet", "name",
          "qwindowgeometry", "qwindowtitle", "qwindowicon"})
        parser.addOption(qtOption(name, true));
    parser.addOption(qtOption("reverse", false));

    CommandLineAnswer answer;
    if (!parser.parse(arguments)) {
        answer.exitCode = UsageError;
        answer.error = parser.errorText() + QStringLiteral("\nYardım için: velorin --help\n");
        return answer;
    }
    if (!parser.positionalArguments().isEmpty()) {
        answer.exitCode = UsageError;
        answer.error = QStringLiteral("Beklenmeyen bağımsız değişken: %1\n"
                                      "Yardım için: velorin --help\n")
                           .arg(parser.positionalArguments().first());
        return answer;
    }
    if (parser.isSet(help))
        answer.output = parser.helpText();
    else if (parser.isSet(version))
        answer.output = QStringLiteral("Velorin %1\n").arg(programVersion());
    else
        answer.start = true; // only "--" or Qt's own options
    answer.platform = parser.value(platform);
    answer.display = parser.value(display);
    return answer;
}

bool displayAvailable(const QProcessEnvironment &environment)
{
    const QString chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (!chosen.trimmed().isEmpty()) {
        // "wayland;xcb": Qt tries each in turn.
        for (const QString &platform : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (platformAvailable(platform, environment))
                return true;
        return false;
    }
    return !environment.value(QStringLiteral("DISPLAY")).isEmpty() ||
           !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

QString noDisplayMessage()
{
    return QStringLiteral("Velorin: ekran bulunamadı (DISPLAY ya da WAYLAND_DISPLAY tanımlı "
                          "değil). Program bir masaüstü oturumunda çalışır.\n");
}

QString unreachableDisplayMessage(const QProcessEnvironment &environment)
{
    QStringList named;
    for (const QString &name : {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("DISPLAY")}) {
        if (!environment.value(name).isEmpty())
            named << name + QLatin1Char('=') + environment.value(name);
    }
    const QString which =
        named.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(named.join(QStringLiteral(", ")));
    return QStringLiteral("Velorin: ekrana bağlanılamadı%1. Program bir masaüstü oturumunda "
                          "çalışır.\n")
        .arg(which);
}

namespace {

// A message Qt gave while the display was being reached, kept to be passed on.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

QtMessageHandler handlerBefore = nullptr;
QList<HeldMessage> heldMessages;

void holdWhileReachingDisplay(QtMsgType type, const QMessageLogContext &context,
                              const QString &text)
{
    if (type == QtFatalMsg) {
        // Qt would abort once this returns: what it held back was its own
        // English account of the same failure.
        print(stderr, unreachableDisplayMessage(QProcessEnvironment::systemEnvironment()));
        std::_Exit(1);
    }
    heldMessages.append({type, QByteArray(context.file), context.line, QByteArray(context.function),
                         QByteArray(context.category), text});
}

} // namespace

void beginReachingDisplay()
{
    heldMessages.clear();
    handlerBefore = qInstallMessageHandler(holdWhileReachingDisplay);
}

void endReachingDisplay()
{
    qInstallMessageHandler(handlerBefore);
    const QList<HeldMessage> held = std::exchange(heldMessages, {});
    for (const HeldMessage &m : held) {
        const QMessageLogContext context(m.file.isEmpty() ? nullptr : m.file.constData(), m.line,
                                         m.function.isEmpty() ? nullptr : m.function.constData(),
                                         m.category.isEmpty() ? nullptr : m.category.constData());
        if (handlerBefore)
            handlerBefore(m.type, context, m.text);
        else
            qt_message_output(m.type, context, m.text);
    }
}

int runCommandLine(int argc, char **argv)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (argc > 1) {
        // A plain application object needs no display; it gives the parser
        // the program's name and Qt's Turkish texts, and is gone before the
        // program would start.
        QCoreApplication app(argc, argv);
        QTranslator qtTexts;
        installQtTranslations(qtTexts);
        const CommandLineAnswer answer = answerCommandLine(QCoreApplication::arguments());
        print(stdout, answer.output);
        print(stderr, answer.error);
        if (!answer.start)
            return answer.exitCode;
        // What the command line chooses counts as the environment would.
        if (!answer.platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), answer.platform);
        if (!answer.display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), answer.display);
    }
    if (!displayAvailable(environment)) {
        print(stderr, noDisplayMessage());
        return 1;
    }
    return -1;
}
