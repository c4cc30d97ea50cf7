// Launcher files: the quoting of the program's path, and the file as the
// desktop reads it (desktop-file-validate, and GIO launching it).

#include "DesktopFileCheck.h"
#include "system/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestDesktopEntry : public QObject
{
    Q_OBJECT

private slots:
    void execValueQuotesThePath_data();
    void execValueQuotesThePath();
    void launcherRunsProgramInItsFolder_data();
    void launcherRunsProgramInItsFolder();
    void rewriteReplacesTheFileWhole();
    void unwritableFolderFails();
};

// Each row pairs a program path with its expected Exec value. The whole path is put in double
// quotes. A double quote, dollar, backtick or backslash gets a backslash before it, and each
// percent sign is doubled. Single quotes and Turkish letters pass through unchanged. For example,
// "/opt/%f 100%/velorin" becomes "/opt/%%f 100%%/velorin" inside quotes.
void TestDesktopEntry::execValueQuotesThePath_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/opt/velorin/velorin"
                           << R"("/opt/velorin/velorin")";
    QTest::newRow("space") << "/opt/okul zil/velorin"
                           << R"("/opt/okul zil/velorin")";
    QTest::newRow("double quote") << R"(/opt/zil "A"/velorin)"
                                  << R"("/opt/zil \"A\"/velorin")";
    QTest::newRow("dollar and backtick") << "/opt/$HOME`id`/velorin"
                                         << R"("/opt/\$HOME\`id\`/velorin")";
    QTest::newRow("backslash") << R"(/opt/a\b/velorin)"
                               << R"("/opt/a\\b/velorin")";
    QTest::newRow("percent") << "/opt/%f 100%/velorin"
                             << R"("/opt/%%f 100%%/velorin")";
    QTest::newRow("single quote, Turkish letters") << "/home/öğretmen/Zil'ler/velorin"
                                                   << R"("/home/öğretmen/Zil'ler/velorin")";
}

void TestDesktopEntry::execValueQuotesThePath()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    // The value is compared whole, so a stray space, a missing quote or an extra escape anywhere
    // fails the row.
    QCOMPARE(desktopExecValue(program), exec);
}

// Each folder name becomes a real folder that holds the program. gioLoadsIt decides whether the
// launch step runs after the file has been checked.
void TestDesktopEntry::launcherRunsProgramInItsFolder_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<bool>("gioLoadsIt");
    QTest::newRow("space") << "okul zil" << true;
    // This folder name holds quotes, $HOME, backticks, a backslash and shell operators. A launcher
    // whose Exec value were split or expanded would run the wrong path or nothing at all.
    QTest::newRow("shell characters") << R"(zil "2" $HOME `id` a\b 'x' ;&|<>*?#())" << true;
    QTest::newRow("Turkish letters") << "Öğretmen Odası" << true;
    // GIO looks the program up on the Exec text before it undoes "%%", so it
    // refuses such a launcher; the file is still what the format asks for.
    QTest::newRow("percent") << "zil %f 100%" << false;
}

void TestDesktopEntry::launcherRunsProgramInItsFolder()
{
    QFETCH(QString, folderName);
    QFETCH(bool, gioLoadsIt);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(folderName);
    QVERIFY(QDir().mkpath(folder));
    // A stand-in program that notes its working folder and argument count.
    const QString program = folder + QStringLiteral("/velorin");
    {
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes its working folder and then its argument count into launched.txt. It
        // finds its own folder through dirname of $0, so the output lands beside the program
        // whatever folder it runs in.
        script.write("#!/bin/sh\n{ pwd; echo \"$#\"; } > \"$(dirname \"$0\")/launched.txt\"\n");
    }
    // Without the owner execute bit, gio launch could not run the script.
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));

    DesktopEntry entry;
    entry.name = QStringLiteral("Velorin");
    entry.comment = QStringLiteral("Description");
    entry.program = program;
    entry.workingDirectory = folder;
    entry.icon = folder + QStringLiteral("/velorin.svg");
    const QString launcher = dir.filePath(QStringLiteral("velorin.desktop"));
    QVERIFY(writeDesktopEntry(launcher, entry));
    // An empty string means no problems were found, and every row must pass this, the percent row
    // included.
    QCOMPARE(desktopFileProblems(launcher), QString());

    // The percent row ends here: the file is valid even though GIO would refuse it.
    if (!gioLoadsIt)
        return;
    QProcess gio;
    gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), launcher});
    QVERIFY2(gio.waitForFinished(10000), "gio launch did not finish");
    QVERIFY2(gio.exitCode() == 0, gio.readAllStandardError().constData());
    QFile launched(folder + QStringLiteral("/launched.txt"));
    // gio launch can finish before the launched script has written anything, so the test waits up
    // to ten seconds for launched.txt to have content.
    QTRY_VERIFY_WITH_TIMEOUT(launched.size() > 0, 10000);
    QVERIFY(launched.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(launched.readAll()).split(QLatin1Char('\n'));
    // A first line equal to the folder shows that Path was honoured. A second line of "0" shows
    // that Exec passed no arguments, such as expanded field codes.
    QCOMPARE(lines.value(0), folder);
    QCOMPARE(lines.value(1), QStringLiteral("0"));
}

// A long Exec value is written first and then a shorter one to the same path. If the second write
// only overwrote the start of the file, the tail of the first value would remain.
void TestDesktopEntry::rewriteReplacesTheFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velorin.desktop"));
    DesktopEntry entry;
    entry.name = QStringLiteral("Velorin");
    entry.program = QStringLiteral("/opt/a much longer folder name than the next one/velorin");
    QVERIFY(writeDesktopEntry(path, entry));
    entry.program = QStringLiteral("/opt/velorin");
    QVERIFY(writeDesktopEntry(path, entry));

    QCOMPARE(desktopFileKeys(path).value(QStringLiteral("Exec")), R"("/opt/velorin")");
    // Hidden files are listed too, so any temporary or backup file left beside the launcher would
    // fail this.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("velorin.desktop")});
}

void TestDesktopEntry::unwritableFolderFails()
{
    // Tests run as root, whom permissions do not stop: a folder below a
    // regular file can be neither made nor written.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file"));
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    DesktopEntry entry;
    entry.name = QStringLiteral("Velorin");
    entry.program = QStringLiteral("/opt/velorin");
    QString failure;
    // The parent path is a regular file, so the write must return false and fill failure with a
    // reason.
    QVERIFY(!writeDesktopEntry(file + QStringLiteral("/velorin.desktop"), entry, &failure));
    QVERIFY(!failure.isEmpty());
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "TestDesktopEntry.moc"
