// The "Ayarlar" entries on their own: a store on a program folder, fake
// desktop folders and message boxes. The autostart state follows the flag
// from the start-up load on, each entry writes its launchers and says so,
// and the start-hidden flag turns over and tells what the next start does.

#include "FakeDesktopFolders.h"
#include "FakeMessages.h"
#include "TempFolder.h"

#include "store/Store.h"
#include "system/StartHidden.h"
#include "system/SystemMenu.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestSystemMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<FakeDesktopFolders> folders;
    std::unique_ptr<FakeMessages> box;
    std::unique_ptr<Store> store;
    std::unique_ptr<SystemMenu> menu;

    // The store opened and the start-up load run, as the program starts.
    SystemMenu &start()
    {
        store = std::make_unique<Store>(folder->path());
        store->openStore();
        menu = std::make_unique<SystemMenu>(*store, *box, *folders,
                                            folder->file(QStringLiteral("velorin")));
        menu->loadAutostart();
        return *menu;
    }
    // What another reader of the file finds.
    Settings stored() const
    {
        Store other(folder->path());
        other.openStore();
        return other.settings();
    }
    QString autostartEntry() const { return folders->autostart + "/Velorin.desktop"; }

private slots:
    void init()
    {
        folder = std::make_unique<TempFolder>();
        QVERIFY(folder->installDatabase());
        folders = std::make_unique<FakeDesktopFolders>(folder->file(QStringLiteral("masaustu")));
        box = std::make_unique<FakeMessages>();
    }
    void cleanup()
    {
        menu.reset();
        store.reset();
        folders.reset();
        folder.reset();
        box.reset();
    }

    void autostartFollowsTheFlag()
    {
        QVERIFY(folder->sql("UPDATE calmasuresi SET acilis = 'True';"));
        QVERIFY(QFile(autostartEntry()).open(QIODevice::WriteOnly));
        SystemMenu &m = start();
        QVERIFY(m.isAutostartOn());
        QSignalSpy changed(&m, &SystemMenu::autostartChanged);

        m.toggleAutostart(); // off
        QVERIFY(!m.isAutostartOn());
        QCOMPARE(stored().autostart, false);
        QCOMPARE(box->notices.last(), QString("Velorin bilgisayar açılışında çalışmayacak. "));

        m.toggleAutostart(); // on
        QVERIFY(m.isAutostartOn());
        QVERIFY(QFile::exists(autostartEntry()));
        QCOMPARE(box->notices.last(), QString("Velorin bilgisayar açılışında çalışacak. "));
        QCOMPARE(changed.count(), 2);

        // Without the rights to write the entry the state and the flag go back off.
        m.toggleAutostart(); // off again
        folders->autostart = folder->file("yok/autostart");
        folders->userAutostart.clear();
        m.toggleAutostart();
        QVERIFY(!m.isAutostartOn());
        QCOMPARE(stored().autostart, false);
        QCOMPARE(box->errors.size(), 1);
    }

    void markMeansAnEntryExists()
    {
        // The flag alone, as from another account, starts nothing here.
        QVERIFY(folder->sql("UPDATE calmasuresi SET acilis = 'True';"));
        SystemMenu &m = start();
        QVERIFY(!m.isAutostartOn());

        // Only root may write the machine-wide entry; this account takes one.
        folders->autostart = folder->file("yok/autostart");
        box->answers << true;
        m.toggleAutostart();
        QVERIFY(m.isAutostartOn());
        QCOMPARE(box->questions.size(), 1);
        QVERIFY(QFile::exists(folders->userAutostart + "/Velorin.desktop"));
        QCOMPARE(stored().autostart, true);
        QCOMPARE(box->notices.last(), QString("Velorin bu hesapla oturum açıldığında çalışacak. "));

        // Turning it off removes this account's entry.
        m.toggleAutostart();
        QVERIFY(!m.isAutostartOn());
        QVERIFY(!QFile::exists(folders->userAutostart + "/Velorin.desktop"));
        QCOMPARE(stored().autostart, false);
        QCOMPARE(box->errors, QStringList());
    }

    // A flag that cannot be stored: the error reaches the caller and the
    // state stays as the store and the entries have it.
    void failedStoreLeavesTheState()
    {
        SystemMenu &m = start();
        QVERIFY(!m.isAutostartOn());
        QVERIFY(folder->sql("DROP TABLE calmasuresi;"));
        QVERIFY_THROWS_EXCEPTION(std::exception, m.toggleAutostart());
        QVERIFY(!m.isAutostartOn());
        QVERIFY(!QFile::exists(autostartEntry()));
    }

    void shortcutsAndAbout()
    {
        SystemMenu &m = start();
        m.addShortcuts();
        QVERIFY(QFile::exists(folders->desktop + "/velorin.desktop"));
        QVERIFY(QFile::exists(folders->programs + "/velorin.desktop"));
        QCOMPARE(box->notices.last(), QString("Masaüstüne ve Başlat Menüsüne kısayol eklendi "));

        m.showAbout();
        QVERIFY(box->notices.last().contains("Velorin"));
        QCOMPARE(box->errors, QStringList());
    }

    void startHiddenTurnsOverAndTellsTheNextStart_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("afterFirst");
        QTest::newRow("off") << "False" << true;
        QTest::newRow("on") << "True" << false;
        QTest::newRow("other case counts as off") << "true" << true;
        QTest::newRow("empty counts as off") << "" << true;
    }
    void startHiddenTurnsOverAndTellsTheNextStart()
    {
        QFETCH(QString, stored);
        QFETCH(bool, afterFirst);
        QVERIFY(folder->sql(QString("UPDATE calmasuresi SET systray = '%1';").arg(stored)));
        start();
        StartHidden setting(*store, *box);
        QVERIFY(!setting.isOn()); // until it is loaded
        setting.load();
        QCOMPARE(setting.isOn(), stored == QLatin1String("True"));
        QSignalSpy changed(&setting, &StartHidden::changed);

        for (const bool expected : {afterFirst, !afterFirst}) {
            setting.toggleStartHidden();
            QCOMPARE(setting.isOn(), expected);
            QCOMPARE(this->stored().startHidden, expected);
            QCOMPARE(changed.takeFirst().at(0).toBool(), expected);
            QVERIFY(box->notices.takeLast().startsWith(
                expected ? QString("Velorin açılışta görünmeyecek.\n")
                         : QString("Velorin ilk açılışta görünecek.\n")));
        }
        QCOMPARE(box->errors, QStringList());
    }

    void startHiddenThatCannotBeStoredStaysAsItWas()
    {
        start();
        StartHidden setting(*store, *box);
        setting.load();
        QVERIFY(folder->sql("DROP TABLE calmasuresi;"));
        QVERIFY_THROWS_EXCEPTION(std::exception, setting.toggleStartHidden());
        QVERIFY(!setting.isOn());
        QVERIFY(box->notices.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSystemMenu)
#include "TestSystemMenu.moc"
