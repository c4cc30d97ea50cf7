// Launchers on the desktop and in the start menu, on temporary folders.

#include "DesktopFileCheck.h"
#include "FakeDesktopFolders.h"
#include "system/Shortcuts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// QCOMPARE matches this text exactly, its trailing space included, so any change to the notice
// wording must be made here too.
const QString Confirmation = QStringLiteral("Masaüstüne ve Başlat Menüsüne kısayol eklendi ");
} // namespace

class TestShortcuts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addsDesktopAndStartMenuLaunchers();
    void confirmsOnlyWhenStartMenuLauncherIsWritten_data();
    void confirmsOnlyWhenStartMenuLauncherIsWritten();
    void runningTwiceRewritesTheSameFiles();
    void launcherIsNamedAfterTheExecutable_data();
    void launcherIsNamedAfterTheExecutable();
    void iconBesideTheProgramOrFromTheTheme();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeDesktopFolders> m_folders;
    QString m_programFolder;
    QStringList m_notices;
    QStringList m_errors;

    // Builds a Shortcuts for the executable of that name inside m_programFolder. Its two callbacks
    // append notices to m_notices and errors to m_errors, and init clears both before each test.
    std::unique_ptr<Shortcuts> shortcuts(const QString &executableName = QStringLiteral("velorin"))
    {
        return std::make_unique<Shortcuts>(
            *m_folders, m_programFolder + QLatin1Char('/') + executableName,
            [this](const QString &text) { m_notices << text; },
            [this](const QString &text) { m_errors << text; });
    }
    // Hidden files are included so that a leftover temporary file would show in the comparisons.
    static QStringList filesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }
};

void TestShortcuts::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folders = std::make_unique<FakeDesktopFolders>(m_dir->filePath(QStringLiteral("home")));
    // The space in this folder's name makes the Exec and Path checks below depend on correct
    // quoting.
    m_programFolder = m_dir->filePath(QStringLiteral("Okul Zili 2"));
    // The program's folder as shipped: the icon lies beside the executable.
    QVERIFY(QDir().mkpath(m_programFolder));
    QVERIFY(QFile(m_programFolder + QStringLiteral("/velorin.svg")).open(QIODevice::WriteOnly));
    m_notices.clear();
    m_errors.clear();
}

void TestShortcuts::cleanup()
{
    m_folders.reset();
    m_dir.reset();
}

void TestShortcuts::addsDesktopAndStartMenuLaunchers()
{
    // The Shortcuts object is made, used once and dropped within this line.
    shortcuts()->addShortcuts();

    QCOMPARE(m_errors, QStringList());
    QCOMPARE(m_notices, QStringList{Confirmation});
    // The applications folder did not exist yet; there is no quick-launch place.
    for (const QString &folder : {m_folders->desktop, m_folders->programs}) {
        const QString launcher = folder + QStringLiteral("/velorin.desktop");
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("velorin.desktop")});
        QCOMPARE(desktopFileProblems(launcher), QString());
        const auto keys = desktopFileKeys(launcher);
        QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Velorin"));
        QCOMPARE(keys.value(QStringLiteral("Comment")), QStringLiteral("Okul zili programı"));
        // Filed in the menus under sound and under education.
        QCOMPARE(keys.value(QStringLiteral("Categories")),
                 QStringLiteral("AudioVideo;Audio;Education;"));
        // Exec is the program's full path in double quotes, while Path holds the bare folder
        // without quotes.
        QCOMPARE(keys.value(QStringLiteral("Exec")),
                 QLatin1Char('"') + m_programFolder + QStringLiteral("/velorin\""));
        QCOMPARE(keys.value(QStringLiteral("Path")), m_programFolder);
        QCOMPARE(keys.value(QStringLiteral("Icon")),
                 m_programFolder + QStringLiteral("/velorin.svg"));
        // Desktops run a launcher from the desktop only when it is executable.
        QVERIFY(QFile::permissions(launcher) & QFile::ExeOwner);
    }
}

// The confirmation appears only when the start-menu launcher is written and no place failed. An
// absent desktop is skipped silently, but an unwritable one costs the confirmation. failed lists,
// relative to the temporary folder, each place whose error must name its launcher.
void TestShortcuts::confirmsOnlyWhenStartMenuLauncherIsWritten_data()
{
    // A place is there, absent (empty folder), or cannot be written (a folder
    // below a regular file: tests run as root, whom permissions do not stop).
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("programs");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QStringList>("failed");
    QTest::newRow("no desktop") << ""
                                << "ok" << true << QStringList();
    QTest::newRow("no start menu") << "ok"
                                   << "" << false << QStringList();
    QTest::newRow("start menu not writable")
        << "ok"
        << "blocked" << false << QStringList{QStringLiteral("blocked/applications")};
    QTest::newRow("desktop not writable")
        << "blocked"
        << "ok" << false << QStringList{QStringLiteral("blocked/Desktop")};
}

void TestShortcuts::confirmsOnlyWhenStartMenuLauncherIsWritten()
{
    QFETCH(QString, desktop);
    QFETCH(QString, programs);
    QFETCH(bool, confirmed);
    QFETCH(QStringList, failed);
    // A regular file named "blocked" is created first, so no folder below it can ever be made.
    QVERIFY(QFile(m_dir->filePath(QStringLiteral("blocked"))).open(QIODevice::WriteOnly));
    // "ok" keeps the fake's own folder, "blocked" points below the regular file, and any other
    // mode (the empty rows) gives an empty path, meaning the place is absent.
    const auto place = [this](const QString &mode, const QString &okFolder, const QString &name) {
        if (mode == QStringLiteral("ok"))
            return okFolder;
        if (mode == QStringLiteral("blocked"))
            return m_dir->filePath(QStringLiteral("blocked/") + name);
        return QString();
    };
    m_folders->desktop = place(desktop, m_folders->desktop, QStringLiteral("Desktop"));
    m_folders->programs = place(programs, m_folders->programs, QStringLiteral("applications"));

    shortcuts()->addShortcuts();

    QCOMPARE(m_notices, confirmed ? QStringList{Confirmation} : QStringList());
    // One error is expected per failed place. Each error must contain that place's full launcher
    // path, in the same order as failed.
    QCOMPARE(m_errors.size(), failed.size());
    for (qsizetype i = 0; i < failed.size(); ++i)
        QVERIFY2(m_errors.at(i).contains(m_dir->filePath(failed.at(i)) +
                                         QStringLiteral("/velorin.desktop")),
                 qPrintable(m_errors.at(i)));
    if (desktop == QStringLiteral("ok"))
        QVERIFY(QFile::exists(m_folders->desktop + QStringLiteral("/velorin.desktop")));
    if (programs == QStringLiteral("ok"))
        QVERIFY(QFile::exists(m_folders->programs + QStringLiteral("/velorin.desktop")));
}

void TestShortcuts::runningTwiceRewritesTheSameFiles()
{
    // quickLaunch is set only here, so that the second run also covers a third place.
    m_folders->quickLaunch = m_dir->filePath(QStringLiteral("home/quicklaunch"));
    const std::unique_ptr<Shortcuts> s = shortcuts();
    s->addShortcuts();
    const QString launcher = m_folders->programs + QStringLiteral("/velorin.desktop");
    QFile first(launcher);
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QByteArray text = first.readAll();

    s->addShortcuts();

    for (const QString &folder : {m_folders->desktop, m_folders->quickLaunch, m_folders->programs})
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("velorin.desktop")});
    QFile second(launcher);
    QVERIFY(second.open(QIODevice::ReadOnly));
    // The rewritten launcher must be byte for byte the same as the first one.
    QCOMPARE(second.readAll(), text);
    // Each run sends its own confirmation.
    QCOMPARE(m_notices, (QStringList{Confirmation, Confirmation}));
}

// The launcher takes the executable's name with only its last extension replaced by ".desktop", so
// "okul.zil.bin" gives "okul.zil.desktop".
void TestShortcuts::launcherIsNamedAfterTheExecutable_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("launcher");
    QTest::newRow("no extension") << "velorin"
                                  << "velorin.desktop";
    QTest::newRow("extension replaced") << "zil.bin"
                                        << "zil.desktop";
    QTest::newRow("only the last extension") << "okul.zil.bin"
                                             << "okul.zil.desktop";
}

void TestShortcuts::launcherIsNamedAfterTheExecutable()
{
    QFETCH(QString, executable);
    QFETCH(QString, launcher);
    // createShortcut returns the path of the launcher it wrote into the given folder.
    const QString written = shortcuts(executable)->createShortcut(m_folders->programs);
    QCOMPARE(written, m_folders->programs + QLatin1Char('/') + launcher);
    QCOMPARE(desktopFileProblems(written), QString());
}

void TestShortcuts::iconBesideTheProgramOrFromTheTheme()
{
    // Installed as a package the program has no icon beside it; the icon
    // theme has it under the program's name.
    QVERIFY(QFile::remove(m_programFolder + QStringLiteral("/velorin.svg")));

    const QString written = shortcuts()->createShortcut(m_folders->programs);

    // With no svg beside the executable, Icon falls back to the bare name "velorin" for a theme
    // lookup, and the file must still pass the check.
    QCOMPARE(desktopFileKeys(written).value(QStringLiteral("Icon")), QStringLiteral("velorin"));
    QCOMPARE(desktopFileProblems(written), QString());
}

QTEST_GUILESS_MAIN(TestShortcuts)
#include "TestShortcuts.moc"
