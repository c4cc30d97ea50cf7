// The autostart setting: the acilis flag, the machine-wide entry and the one
// for this account, on temporary folders.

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
const QString AccountMessage = QStringLiteral("Velorin bu hesapla oturum açıldığında çalışacak. ");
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
    void flagWithoutEntryTurnsOn();
    void entryThatCannotBeWrittenTurnsFlagBack_data();
    void entryThatCannotBeWrittenTurnsFlagBack();
    void flagThatCannotBeStoredStopsTheToggle_data();
    void flagThatCannotBeStoredStopsTheToggle();
    void turningOnAgainKeepsOneEntry();
    void accountEntryOfferedWhenMachineWideFails_data();
    void accountEntryOfferedWhenMachineWideFails();
    void turningOffRemovesEveryEntry_data();
    void turningOffRemovesEveryEntry();
    void entryThatCannotBeRemovedKeepsTheSettingOn();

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
    QStringList m_questions;
    QList<bool> m_answers;

    QString entry() const { return m_folders->autostart + QStringLiteral("/Velorin.desktop"); }
    QString accountEntry() const
    {
        return m_folders->userAutostart + QStringLiteral("/Velorin.desktop");
    }
    // Tests run as root, whom permissions do not stop: a folder in the way of
    // the entry's file stands in for /etc/xdg/autostart that a user cannot
    // write.
    bool blockMachineWide() const { return QDir().mkpath(entry()); }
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
    m_questions.clear();
    m_answers.clear();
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
    hooks.question = [this](const QString &text) {
        m_questions << text;
        if (m_answers.isEmpty())
            throw std::logic_error("unexpected question: " + text.toStdString());
        return m_answers.takeFirst();
    };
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
    QCOMPARE(keys.value(QStringLiteral("Comment")), QStringLiteral("Okul zili programı"));
    QCOMPARE(keys.value(QStringLiteral("Categories")),
             QStringLiteral("AudioVideo;Audio;Education;"));
    // No icon beside this program: the installed theme's.
    QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("velorin"));
    // Written where all accounts read it, so this account needs none.
    QCOMPARE(m_questions, QStringList());
    QVERIFY(!QFile::exists(accountEntry()));
    QVERIFY(m_autostart->isOn(m_flag));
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

void TestAutostart::flagWithoutEntryTurnsOn()
{
    // The flag is on, but nothing starts the program at this log-on (the
    // entry was deleted, or the flag came from another account): the mark is
    // off, and a click turns it on.
    m_flag = QStringLiteral("True");
    QVERIFY(!m_autostart->isOn(m_flag));

    QVERIFY(m_autostart->toggleAutostart());

    QCOMPARE(m_flag, QStringLiteral("True"));
    QVERIFY(QFile::exists(entry()));
    QCOMPARE(m_notices, QStringList{OnMessage});
    QCOMPARE(m_errors, QStringList());
}

void TestAutostart::entryThatCannotBeWrittenTurnsFlagBack_data()
{
    // A folder in the way of the entry's file stands in for /etc/xdg/autostart
    // that a user cannot write (tests run as root); a folder below a regular
    // file can never be there.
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
    // No place for this account's entry either, so nothing is offered.
    m_folders->userAutostart.clear();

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

void TestAutostart::accountEntryOfferedWhenMachineWideFails_data()
{
    // The machine-wide entry cannot be written; the question is answered, and
    // this account's folder takes the entry, or cannot (below a regular file).
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("accountWritable");
    QTest::newRow("yes") << true << true;
    QTest::newRow("no") << false << true;
    QTest::newRow("yes, but account folder not writable") << true << false;
}

void TestAutostart::accountEntryOfferedWhenMachineWideFails()
{
    QFETCH(bool, yes);
    QFETCH(bool, accountWritable);
    QVERIFY(blockMachineWide());
    if (!accountWritable) {
        QVERIFY(QFile(m_dir->filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly));
        m_folders->userAutostart = m_dir->filePath(QStringLiteral("file/autostart"));
    }
    m_answers << yes;

    QCOMPARE(m_autostart->toggleAutostart(), yes && accountWritable);

    // One question that names both places.
    QCOMPARE(m_questions.size(), 1);
    QVERIFY2(m_questions.first().contains(entry()), qPrintable(m_questions.first()));
    QVERIFY2(m_questions.first().contains(accountEntry()), qPrintable(m_questions.first()));
    QVERIFY2(m_questions.first().contains(QStringLiteral("bu hesapla")),
             qPrintable(m_questions.first()));
    if (yes && accountWritable) {
        QCOMPARE(m_flag, QStringLiteral("True"));
        QCOMPARE(m_notices, QStringList{AccountMessage});
        QCOMPARE(m_errors, QStringList());
        // The folder did not exist yet.
        QCOMPARE(desktopFileProblems(accountEntry()), QString());
        const auto keys = desktopFileKeys(accountEntry());
        QCOMPARE(keys.value(QStringLiteral("Exec")),
                 QLatin1Char('"') + m_program + QLatin1Char('"'));
        QCOMPARE(keys.value(QStringLiteral("Categories")),
                 QStringLiteral("AudioVideo;Audio;Education;"));
        QVERIFY(m_autostart->isOn(m_flag));
        return;
    }
    QCOMPARE(m_flag, QStringLiteral("False"));
    QCOMPARE(m_stored, (QStringList{QStringLiteral("True"), QStringLiteral("False")}));
    QCOMPARE(m_notices, QStringList());
    QVERIFY(!QFile::exists(accountEntry()));
    QVERIFY(!m_autostart->isOn(m_flag));
    if (!yes) {
        // The question already said why; no is an answer, not a fault.
        QCOMPARE(m_errors, QStringList());
        return;
    }
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().contains(accountEntry()), qPrintable(m_errors.first()));
}

void TestAutostart::turningOffRemovesEveryEntry_data()
{
    QTest::addColumn<bool>("machineWide");
    QTest::addColumn<bool>("account");
    QTest::newRow("machine-wide") << true << false;
    QTest::newRow("this account's") << false << true;
    QTest::newRow("both") << true << true;
}

void TestAutostart::turningOffRemovesEveryEntry()
{
    QFETCH(bool, machineWide);
    QFETCH(bool, account);
    QCOMPARE(m_autostart->addStartupEntry(QStringLiteral("Velorin")), QString());
    QCOMPARE(m_autostart->addUserStartupEntry(QStringLiteral("Velorin")), QString());
    if (!machineWide)
        QVERIFY(QFile::remove(entry()));
    if (!account)
        QVERIFY(QFile::remove(accountEntry()));
    m_flag = QStringLiteral("True");
    QVERIFY(m_autostart->isOn(m_flag));

    QVERIFY(!m_autostart->toggleAutostart());

    QCOMPARE(m_flag, QStringLiteral("False"));
    QVERIFY(!QFile::exists(entry()));
    QVERIFY(!QFile::exists(accountEntry()));
    QCOMPARE(m_notices, QStringList{OffMessage});
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(m_questions, QStringList());
    QVERIFY(!m_autostart->isOn(m_flag));
}

void TestAutostart::entryThatCannotBeRemovedKeepsTheSettingOn()
{
    // A folder in the entry's place cannot be removed as a file, as the
    // machine-wide entry cannot be by a user.
    QVERIFY(blockMachineWide());
    QVERIFY(QFile(entry() + QStringLiteral("/icinde")).open(QIODevice::WriteOnly));
    m_flag = QStringLiteral("True");
    QVERIFY(m_autostart->isOn(m_flag));

    QVERIFY(m_autostart->toggleAutostart());

    QCOMPARE(m_flag, QStringLiteral("True"));
    QCOMPARE(m_notices, QStringList());
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().contains(entry()), qPrintable(m_errors.first()));
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "TestAutostart.moc"
