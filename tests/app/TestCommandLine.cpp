// The command line, answered before any window: the built program is run
// without a display, as from a terminal or a script on a server.

#include "app/CommandLine.h"
#include "system/About.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built program as a child process for the command-line rows, and calls displayAvailable
// directly for the environment rows.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void displayFromTheEnvironment_data();
    void displayFromTheEnvironment();
    void unreachableDisplay_data();
    void unreachableDisplay();

private:
    struct Run
    {
        // Stays -1 when the program did not start, ran past the time limit or crashed, so no
        // expected exit code matches it.
        int exitCode = -1;
        QString out;
        QString err;
    };
    // environment: "VAR=value" pairs set for the run.
    static Run run(const QStringList &arguments, const QString &platform,
                   const QStringList &environment = {});
};

// Builds the child's environment from the system one minus every display variable, adds the row's
// platform and pairs, runs the program with the given arguments, and collects its exit code and
// both streams.
TestCommandLine::Run TestCommandLine::run(const QStringList &arguments, const QString &platform,
                                          const QStringList &environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the display variables removed, the outcome does not depend on the session the tests run
    // in; a row brings back only what it names.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));
    // An empty platform leaves QT_QPA_PLATFORM unset, so the choice is left to the program.
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // The key is the text before the first '=' and the value is everything after it:
    // "QT_QPA_PLATFORM=offscreen:fontengine=freetype" keeps "offscreen:fontengine=freetype" whole,
    // and "DISPLAY=" sets an empty value.
    for (const QString &pair : environment)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELORIN_BIN), arguments);
    Run r;
    // Thirty seconds at most. A child that hangs is killed and reaped so it does not outlive the
    // test, and the empty Run with exit -1 is returned.
    if (!p.waitForStarted() || !p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash (Qt's abort without a display) is not an answer.
    if (p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

void TestCommandLine::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("inOut");
    QTest::addColumn<QStringList>("inErr");
    // The version answer is one full line: "Velorin ", then the version, then a newline.
    const QString version = QStringLiteral("Velorin ") + programVersion() + QLatin1Char('\n');
    // Help must name both options and the program's description.
    const QStringList help{QStringLiteral("--help"), QStringLiteral("--version"),
                           QStringLiteral("Okul zili programı")};

    QTest::newRow("--version") << QStringList{"--version"} << "" << 0 << QStringList{version}
                               << QStringList();
    QTest::newRow("-v") << QStringList{"-v"} << "" << 0 << QStringList{version} << QStringList();
    QTest::newRow("--help") << QStringList{"--help"} << "" << 0 << help << QStringList();
    QTest::newRow("-h") << QStringList{"-h"} << "" << 0 << help << QStringList();
    // Help wins, as it does in most programs.
    QTest::newRow("both") << QStringList{"--version", "--help"} << "" << 0 << help << QStringList();
    // A platform that would abort is never reached when only an answer is asked.
    QTest::newRow("--version, xcb chosen")
        << QStringList{"--version"} << "xcb" << 0 << QStringList{version} << QStringList();

    // Refusals exit 2, and most rows also expect the hint to the help option.
    const QString hint = QStringLiteral("velorin --help");
    QTest::newRow("unknown option") << QStringList{"--fullscreen"} << "" << 2 << QStringList()
                                    << QStringList{"fullscreen", hint};
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << "" << 2 << QStringList() << QStringList{"x", hint};
    // A bare argument that is not an option, such as a database file name, is refused as well.
    QTest::newRow("a file") << QStringList{"gunsaat.mdb"} << "" << 2 << QStringList()
                            << QStringList{"gunsaat.mdb", hint};
    // An answerable option does not make a stray argument acceptable; this row checks only for the
    // file name.
    QTest::newRow("version with a file") << QStringList{"--version", "gunsaat.mdb"} << "" << 2
                                         << QStringList() << QStringList{"gunsaat.mdb"};
    // An empty string is still an argument and is refused, while no arguments at all go on to the
    // display check.
    QTest::newRow("empty argument")
        << QStringList{""} << "" << 2 << QStringList() << QStringList{hint};

    // Exit 1 means the arguments were fine but no display could be found.
    const QString noDisplay = QStringLiteral("ekran bulunamadı");
    QTest::newRow("no arguments, no display")
        << QStringList() << "" << 1 << QStringList() << QStringList{noDisplay};
    // "--" alone ends the options without adding any, so it behaves like no arguments.
    QTest::newRow("only --, no display")
        << QStringList{"--"} << "" << 1 << QStringList() << QStringList{noDisplay};
    QTest::newRow("xcb chosen, no DISPLAY")
        << QStringList() << "xcb" << 1 << QStringList() << QStringList{noDisplay};
    QTest::newRow("wayland chosen, no WAYLAND_DISPLAY")
        << QStringList() << "wayland" << 1 << QStringList() << QStringList{noDisplay};

    // Qt's own options are not refused: a session manager restores a program
    // with -session. Without a display the program still says so.
    QTest::newRow("restored by a session manager") << QStringList{"-session", "10d2b3a4c5"} << ""
                                                   << 1 << QStringList() << QStringList{noDisplay};
    // -platform xcb on the command line outranks QT_QPA_PLATFORM=offscreen, so the missing DISPLAY
    // decides.
    QTest::newRow("xcb chosen by -platform, no DISPLAY")
        << QStringList{"-platform", "xcb"} << "offscreen" << 1 << QStringList()
        << QStringList{noDisplay};
    // Qt's -platform option is passed over together with its value, and --version still answers
    // with exit 0.
    QTest::newRow("-platform with --version") << QStringList{"-platform", "xcb", "--version"} << ""
                                              << 0 << QStringList{version} << QStringList();
}

void TestCommandLine::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(int, exitCode);
    QFETCH(QStringList, inOut);
    QFETCH(QStringList, inErr);

    const Run r = run(arguments, platform);

    // The message carries the stderr text, so a failure shows what the program said.
    QVERIFY2(r.exitCode == exitCode,
             qPrintable(QStringLiteral("exit %1, stderr: %2").arg(r.exitCode).arg(r.err)));
    // An answer goes to one stream only: output for what was asked, errors
    // for a refusal.
    if (inOut.isEmpty())
        QCOMPARE(r.out, QString());
    // An empty expectation means the stream must be completely empty, not just free of the listed
    // texts.
    if (inErr.isEmpty())
        QCOMPARE(r.err, QString());
    for (const QString &text : inOut)
        QVERIFY2(r.out.contains(text), qPrintable(r.out));
    for (const QString &text : inErr)
        QVERIFY2(r.err.contains(text), qPrintable(r.err));
    // Short: a line or two, not the help text.
    QVERIFY2(r.err.count(QLatin1Char('\n')) <= 2, qPrintable(r.err));
}

void TestCommandLine::displayFromTheEnvironment_data()
{
    // "VAR=value" pairs of the environment.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("available");
    QTest::newRow("nothing") << QStringList() << false;
    // A variable that is set but empty counts as no display.
    QTest::newRow("empty DISPLAY") << QStringList{"DISPLAY="} << false;
    QTest::newRow("X11") << QStringList{"DISPLAY=:0"} << true;
    QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true;
    QTest::newRow("offscreen") << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
    QTest::newRow("offscreen with options")
        << QStringList{"QT_QPA_PLATFORM=offscreen:fontengine=freetype"} << true;
    // A chosen platform decides which variable counts: xcb needs DISPLAY and ignores
    // WAYLAND_DISPLAY, and wayland, including wayland-egl, needs WAYLAND_DISPLAY.
    QTest::newRow("xcb without DISPLAY")
        << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"} << false;
    QTest::newRow("xcb with DISPLAY") << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:1"} << true;
    QTest::newRow("wayland without WAYLAND_DISPLAY")
        << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"} << false;
    QTest::newRow("wayland-egl") << QStringList{"QT_QPA_PLATFORM=wayland-egl",
                                                "WAYLAND_DISPLAY=wayland-1"}
                                 << true;
    // A semicolon-separated list is available when any of its platforms has its display variable.
    QTest::newRow("fallback list, second works")
        << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"} << true;
    QTest::newRow("fallback list, none works")
        << QStringList{"QT_QPA_PLATFORM=wayland;xcb"} << false;
    // A choice made of spaces only is treated as unset, so DISPLAY decides.
    QTest::newRow("blank choice is no choice")
        << QStringList{"QT_QPA_PLATFORM= ", "DISPLAY=:0"} << true;
}

void TestCommandLine::displayFromTheEnvironment()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, available);
    // The environment is built from nothing rather than from the system one, so only the row's
    // variables exist.
    QProcessEnvironment env;
    for (const QString &pair : environment)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    QCOMPARE(displayAvailable(env), available);
}

void TestCommandLine::unreachableDisplay_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("named"); // what the line names

    // A display number no X server of this machine listens on.
    int number = 4000 + int(QCoreApplication::applicationPid() % 3000);
    // The start number comes from the process id and lies between 4000 and 6999, so parallel runs
    // seldom pick the same one; an id of 12345 gives 4345. If X4345 has a socket, :4346 is tried
    // next, and so on.
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        ++number;
    const QString display = QStringLiteral(":%1").arg(number);
    QTest::newRow("DISPLAY with no X server there")
        << "" << QStringList{"DISPLAY=" + display} << "DISPLAY=" + display;
    QTest::newRow("xcb chosen, no X server there")
        << "xcb" << QStringList{"DISPLAY=" + display} << "DISPLAY=" + display;
    // A private runtime folder, so that the socket is surely missing.
    static QTemporaryDir runtime;
    // The folder is static so that it still exists when the row runs, after this function has
    // returned; the Wayland socket name is looked for inside it.
    QTest::newRow("wayland chosen, its socket gone")
        << "wayland"
        << QStringList{"WAYLAND_DISPLAY=velorin-gone", "XDG_RUNTIME_DIR=" + runtime.path()}
        << "WAYLAND_DISPLAY=velorin-gone";
}

// A display that is named but cannot be reached: Qt would abort (exit 134)
// with its own English text; the program says it in Turkish and exits 1.
void TestCommandLine::unreachableDisplay()
{
    QFETCH(QString, platform);
    QFETCH(QStringList, environment);
    QFETCH(QString, named);

    // With no arguments, the program goes straight to opening the display.
    const Run r = run({}, platform, environment);

    QVERIFY2(r.exitCode == 1,
             qPrintable(QStringLiteral("exit %1, stderr: %2").arg(r.exitCode).arg(r.err)));
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(QStringLiteral("ekrana bağlanılamadı")), qPrintable(r.err));
    QVERIFY2(r.err.contains(named), qPrintable(r.err));
    // Neither Qt's platform logging category nor plugin messages may reach the user.
    QVERIFY2(!r.err.contains(QStringLiteral("qt.qpa")) && !r.err.contains(QStringLiteral("plugin")),
             qPrintable(r.err));
    QVERIFY2(r.err.count(QLatin1Char('\n')) <= 2, qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "TestCommandLine.moc"
