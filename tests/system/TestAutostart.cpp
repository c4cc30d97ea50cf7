// The autostart setting: the acilis flag and the machine-wide entry, on
// temporary folders.

#include "DesktopFileCheck.h"
#include "FakeDesktopFolders.h"
#include "system/Autostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {
const QString OnMessage = QStringLiteral("Velorin bilgisayar açılışında çalışacak. ");
const QString OffMessage = QStringLiteral("Velorin bilgisayar açılışında çalışmayacak. ");
} // namespace

class TestAutostart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void turningOnWritesEntry_data();
    void turningOnWritesEntry();
    void turningOffRemovesEntry();
    void turningOffWhileAbsentStillConfirms();
    void entryThatCannotBeWrittenTurnsFlagBack_data();
    void entryThatCannotBeWrittenTurnsFlagBack();
    void flagThatCannotBeStoredStopsTheToggle_data();
    void flagThatCannotBeStoredStopsTheToggle();
    void turningOnAgainKeepsOneEntry();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeDesktopFolders> m_folders;
    std::unique_ptr<Autostart> m_autostart;
    QString m_program;
    QString m_flag;
    QStringList m_stored;
    bool m_storeFails = false;
    QStringList m_notices;
    QStringList m_errors;

    QString entry() const { return m_folders->autostart + QStringLiteral("/Velorin.desktop"); }
};

void TestAutostart::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folders = std::make_unique<FakeDesktopFolders>(m_dir->path());
    m_program = m_dir->filePath(QStringLiteral("Okul Zili/velorin"));
    m_flag = QStringLiteral("False");
    m_stored.clear();
    m_storeFails = false;
    m_notices.clear();
    m_errors.clear();
    Autostart::Hooks hooks;
    hooks.readFlag = [this] { return m_flag; };
    hooks.storeFlag = [this](const QString &value) {
        if (m_storeFails)
            throw std::runtime_error("settings row cannot be written");
        m_flag = value;
        m_stored << value;
    };
    hooks.notice = [this](const QString &text) { m_notices << text; };
    hooks.error = [this](const QString &text) { m_errors << text; };
    m_autostart = std::make_unique<Autostart>(*m_folders, m_program, hooks);
}

void TestAutostart::cleanup()
{
    m_autostart.reset();
    m_folders.reset();
    m_dir.reset();
}

void TestAutostart::turningOnWritesEntry_data()
{
    // Only the exact text "True" is on.
    QTest::addColumn<QString>("flag");
    QTest::newRow("False") << "False";
    QTest::newRow("empty") << "";
    QTest::newRow("lower case") << "true";
    QTest::newRow("trailing space") << "True ";
}

void TestAutostart::turningOnWritesEntry()
{
    QFETCH(QString, flag);
    m_flag = flag;

    QVERIFY(m_autostart->toggleAutostart());

    QCOMPARE(m_flag, QStringLiteral("True"));
    QCOMPARE(m_notices, QStringList{OnMessage});
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(desktopFileProblems(entry()), QString());
    const auto keys = desktopFileKeys(entry());
    QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Velorin"));
    // The running program, quoted whole, with no arguments.
    QCOMPARE(keys.value(QStringLiteral("Exec")), QLatin1Char('"') + m_program + QLatin1Char('"'));
    QCOMPARE(keys.value(QStringLiteral("Path")), m_dir->filePath(QStringLiteral("Okul Zili")));
}

void TestAutostart::turningOffRemovesEntry()
{
    QVERIFY(m_autostart->toggleAutostart());
    QVERIFY(QFile::exists(entry()));
    m_notices.clear();

    QVERIFY(!m_autostart->toggleAutostart());

    QCOMPARE(m_flag, QStringLiteral("False"));
    QVERIFY(!QFile::exists(entry()));
    QCOMPARE(m_notices, QStringList{OffMessage});
    QCOMPARE(m_errors, QStringList());
}

void TestAutostart::turningOffWhileAbsentStillConfirms()
{
    m_flag = QStringLiteral("True");

    QVERIFY(!m_autostart->toggleAutostart());

    QCOMPARE(m_flag, QStringLiteral("False"));
    QCOMPARE(m_notices, QStringList{OffMessage});
    QCOMPARE(m_errors, QStringList());
}

void TestAutostart::entryThatCannotBeWrittenTurnsFlagBack_data()
{
    // Tests run as root, whom permissions do not stop. A folder in the way of
    // the entry's file stands in for /etc/xdg/autostart that a user cannot
    // write; a folder below a regular file can never be there.
    QTest::addColumn<QString>("autostartFolder");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not writable") << "autostart"
                                  << "autostart/Velorin.desktop"
                                  << "yönetici (root) yetkisi gerekir";
    QTest::newRow("missing") << "file/autostart"
                             << "file/autostart"
                             << "bulunamadı";
}

void TestAutostart::entryThatCannotBeWrittenTurnsFlagBack()
{
    QFETCH(QString, autostartFolder);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    QVERIFY(QFile(m_dir->filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("autostart/Velorin.desktop"))));
    m_folders->autostart = m_dir->filePath(autostartFolder);

    QVERIFY(!m_autostart->toggleAutostart());

    QCOMPARE(m_flag, QStringLiteral("False"));
    QCOMPARE(m_stored, (QStringList{QStringLiteral("True"), QStringLiteral("False")}));
    QCOMPARE(m_notices, QStringList());
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().contains(m_dir->filePath(named)), qPrintable(m_errors.first()));
    QVERIFY2(m_errors.first().contains(reason), qPrintable(m_errors.first()));

    // The next click tries again rather than turning a phantom entry off.
    m_errors.clear();
    QVERIFY(!m_autostart->toggleAutostart());
    QCOMPARE(m_errors.size(), 1);
}

void TestAutostart::flagThatCannotBeStoredStopsTheToggle_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("entryBefore");
    QTest::newRow("turning on") << "False" << false;
    QTest::newRow("turning off") << "True" << true;
}

void TestAutostart::flagThatCannotBeStoredStopsTheToggle()
{
    QFETCH(QString, flag);
    QFETCH(bool, entryBefore);
    if (entryBefore)
        QVERIFY(m_autostart->toggleAutostart());
    m_flag = flag;
    m_notices.clear();
    m_storeFails = true;

    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_autostart->toggleAutostart());

    QCOMPARE(m_flag, flag);
    QCOMPARE(QFile::exists(entry()), entryBefore);
    QCOMPARE(m_notices, QStringList());
    QCOMPARE(m_errors, QStringList());
}

void TestAutostart::turningOnAgainKeepsOneEntry()
{
    QVERIFY(m_autostart->toggleAutostart());
    QFile first(entry());
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QByteArray text = first.readAll();
    // The entry outlives a flag that was turned off by other means.
    m_flag = QStringLiteral("False");

    QVERIFY(m_autostart->toggleAutostart());

    QCOMPARE(QDir(m_folders->autostart).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Velorin.desktop")});
    QFile second(entry());
    QVERIFY(second.open(QIODevice::ReadOnly));
    QCOMPARE(second.readAll(), text);
    QCOMPARE(m_notices, (QStringList{OnMessage, OnMessage}));
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "TestAutostart.moc"
