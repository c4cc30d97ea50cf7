// The real desktop folders, read from the XDG environment of a temporary home.

#include "system/XdgDesktopFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestXdgDesktopFolders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void autostartIsTheGeneralConfigFolder_data();
    void autostartIsTheGeneralConfigFolder();
    void programsFolderFollowsDataHome();
    void userAutostartFollowsConfigHome();
    void desktopFolderOnlyWhenItIsThere_data();
    void desktopFolderOnlyWhenItIsThere();

private:
    // A fresh temporary folder that serves as HOME for each test function and data row; cleanup()
    // deletes it.
    std::unique_ptr<QTemporaryDir> m_home;
    // Each variable's value from before its first change in this test, stored as a null byte array
    // when it was unset.
    QHash<QByteArray, QByteArray> m_saved;

    void setEnv(const char *name, const QString &value)
    {
        // Only the first change is saved, so a variable set twice in one test is still restored to
        // its value from before the test.
        if (!m_saved.contains(name))
            m_saved.insert(name, qgetenv(name));
        // A null QString unsets the variable; an empty non-null one, as in the "empty" row, sets
        // it to an empty value.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
};

void TestXdgDesktopFolders::init()
{
    // Runs before each row; a failed QVERIFY here fails that row.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    setEnv("HOME", m_home->path());
    setEnv("XDG_CONFIG_HOME", m_home->filePath(QStringLiteral(".config")));
    // Unset so these folders fall back to their defaults unless a test sets them.
    setEnv("XDG_DATA_HOME", QString());
    setEnv("XDG_CONFIG_DIRS", QString());
}

void TestXdgDesktopFolders::cleanup()
{
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        // A null saved value means the variable did not exist before, so it is removed rather than
        // set to empty.
        if (it.value().isNull())
            qunsetenv(it.key().constData());
        else
            qputenv(it.key().constData(), it.value());
    }
    m_saved.clear();
    // Deleting the QTemporaryDir removes the temporary home and everything written in it.
    m_home.reset();
}

void TestXdgDesktopFolders::autostartIsTheGeneralConfigFolder_data()
{
    QTest::addColumn<QString>("configDirs");
    QTest::addColumn<QString>("autostart");
    QTest::newRow("unset") << QString() << "/etc/xdg/autostart";
    QTest::newRow("empty") << ""
                           << "/etc/xdg/autostart";
    // A desktop's own folder comes first and is read by that desktop only.
    QTest::newRow("desktop's own first") << "/etc/xdg/xdg-gnome:/etc/xdg"
                                         << "/etc/xdg/autostart";
    // A trailing slash and an empty entry after the separator are both expected to leave /etc/xdg
    // as the general folder.
    QTest::newRow("trailing separator") << "/etc/xdg/:"
                                        << "/etc/xdg/autostart";
}

void TestXdgDesktopFolders::autostartIsTheGeneralConfigFolder()
{
    QFETCH(QString, configDirs);
    QFETCH(QString, autostart);
    setEnv("XDG_CONFIG_DIRS", configDirs);
    QCOMPARE(XdgDesktopFolders().autostartFolder(), autostart);
}

void TestXdgDesktopFolders::programsFolderFollowsDataHome()
{
    // Not made here: the launcher's writer makes it when it is missing.
    QCOMPARE(XdgDesktopFolders().programsFolder(),
             m_home->filePath(QStringLiteral(".local/share/applications")));
    // With XDG_DATA_HOME unset the check above expects HOME/.local/share/applications.
    setEnv("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")));
    QCOMPARE(XdgDesktopFolders().programsFolder(),
             m_home->filePath(QStringLiteral("data/applications")));
}

void TestXdgDesktopFolders::userAutostartFollowsConfigHome()
{
    // Not made here either: the entry's writer makes it.
    QCOMPARE(XdgDesktopFolders().userAutostartFolder(),
             m_home->filePath(QStringLiteral(".config/autostart")));
    setEnv("XDG_CONFIG_HOME", m_home->filePath(QStringLiteral("ayarlar")));
    QCOMPARE(XdgDesktopFolders().userAutostartFolder(),
             m_home->filePath(QStringLiteral("ayarlar/autostart")));
    // A null value unsets the variable, so the folder falls back to HOME/.config.
    setEnv("XDG_CONFIG_HOME", QString());
    QCOMPARE(XdgDesktopFolders().userAutostartFolder(),
             m_home->filePath(QStringLiteral(".config/autostart")));
}

void TestXdgDesktopFolders::desktopFolderOnlyWhenItIsThere_data()
{
    // user-dirs.dirs line (none: no file), folder to make, expected (relative to home; "-": none)
    QTest::addColumn<QString>("userDirs");
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("desktop");
    QTest::newRow("default, present") << QString() << "Desktop"
                                      << "Desktop";
    // "-" means desktopFolder() must return a null QString; here Desktop is not created.
    QTest::newRow("default, missing") << QString() << QString() << "-";
    QTest::newRow("localised") << R"(XDG_DESKTOP_DIR="$HOME/Masaüstü")"
                               << "Masaüstü"
                               << "Masaüstü";
    // A desktop entry that points at home itself is expected to give no folder, even though home
    // exists.
    QTest::newRow("switched off") << R"(XDG_DESKTOP_DIR="$HOME/")" << QString() << "-";
}

void TestXdgDesktopFolders::desktopFolderOnlyWhenItIsThere()
{
    QFETCH(QString, userDirs);
    QFETCH(QString, make);
    QFETCH(QString, desktop);
    // The file goes under .config, which init() made XDG_CONFIG_HOME; a null row value writes no
    // file.
    if (!userDirs.isNull()) {
        QVERIFY(QDir().mkpath(m_home->filePath(QStringLiteral(".config"))));
        QFile file(m_home->filePath(QStringLiteral(".config/user-dirs.dirs")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The QFile closes at the end of this block, so the line is on disk before desktopFolder()
        // reads it.
        file.write(userDirs.toUtf8() + '\n');
    }
    // The path is relative to the temporary home, and an empty value creates nothing.
    if (!make.isEmpty())
        QVERIFY(QDir().mkpath(m_home->filePath(make)));
    // Example: "Masaüstü" expects <home>/Masaüstü, while "-" expects a null QString.
    const QString expected = desktop == QStringLiteral("-") ? QString() : m_home->filePath(desktop);
    QCOMPARE(XdgDesktopFolders().desktopFolder(), expected);
}

QTEST_GUILESS_MAIN(TestXdgDesktopFolders)
#include "TestXdgDesktopFolders.moc"
