// The "Ayarlar" entries through the composed program: the autostart check
// mark follows the flag from the start-up load on, and each entry writes its
// launchers and says so.

#include "../engine/EngineFixture.h"
#include "FakeDesktopFolders.h"

#include <QTest>

class TestSystemMenu : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        f = std::make_unique<EngineFixture>(QDateTime(QDate(2024, 9, 10), QTime(21, 0), Qt::UTC));
        QVERIFY(f->databaseReady);
        folders = std::make_unique<FakeDesktopFolders>(f->folder.file("masaustu"));
    }
    void cleanup()
    {
        f.reset();
        folders.reset();
    }

    void autostartFollowsTheFlag()
    {
        QVERIFY(f->folder.sql("UPDATE calmasuresi SET acilis = 'True';"));
        QVERIFY(QFile(folders->autostart + "/Velorin.desktop").open(QIODevice::WriteOnly));
        start();
        const Control &entry = f->shell->pages().menus().autostartMenuAction;
        QVERIFY(f->controls().isChecked(entry));

        f->controls().userToggle(entry); // off
        QVERIFY(!f->controls().isChecked(entry));
        QCOMPARE(f->storedSetting("acilis"), QString("False"));
        QCOMPARE(f->messages.notices.last(),
                 QString("Velorin bilgisayar açılışında çalışmayacak. "));

        f->controls().userToggle(entry); // on
        QVERIFY(f->controls().isChecked(entry));
        QVERIFY(QFile::exists(folders->autostart + "/Velorin.desktop"));
        QCOMPARE(f->messages.notices.last(), QString("Velorin bilgisayar açılışında çalışacak. "));

        // Without the rights to write the entry the mark and the flag go back off.
        f->controls().userToggle(entry); // off again
        folders->autostart = f->folder.file("yok/autostart");
        folders->userAutostart.clear();
        f->controls().userToggle(entry);
        QVERIFY(!f->controls().isChecked(entry));
        QCOMPARE(f->storedSetting("acilis"), QString("False"));
        QCOMPARE(f->messages.errors.size(), 1);
    }

    void markMeansAnEntryExists()
    {
        // The flag alone, as from another account, starts nothing here.
        QVERIFY(f->folder.sql("UPDATE calmasuresi SET acilis = 'True';"));
        start();
        const Control &entry = f->shell->pages().menus().autostartMenuAction;
        QVERIFY(!f->controls().isChecked(entry));

        // Only root may write the machine-wide entry; this account takes one.
        folders->autostart = f->folder.file("yok/autostart");
        f->messages.answers << true;
        f->controls().userToggle(entry);
        QVERIFY(f->controls().isChecked(entry));
        QCOMPARE(f->messages.questions.size(), 1);
        QVERIFY(QFile::exists(folders->userAutostart + "/Velorin.desktop"));
        QCOMPARE(f->storedSetting("acilis"), QString("True"));
        QCOMPARE(f->messages.notices.last(),
                 QString("Velorin bu hesapla oturum açıldığında çalışacak. "));

        // Turning it off removes this account's entry.
        f->controls().userToggle(entry);
        QVERIFY(!f->controls().isChecked(entry));
        QVERIFY(!QFile::exists(folders->userAutostart + "/Velorin.desktop"));
        QCOMPARE(f->storedSetting("acilis"), QString("False"));
        QCOMPARE(f->messages.errors, QStringList());
    }

    void shortcutsAndAbout()
    {
        start();
        f->controls().userClick(f->shell->pages().menus().shortcutsMenuAction);
        QVERIFY(QFile::exists(folders->desktop + "/velorin.desktop"));
        QVERIFY(QFile::exists(folders->programs + "/velorin.desktop"));
        QCOMPARE(f->messages.notices.last(),
                 QString("Masaüstüne ve Başlat Menüsüne kısayol eklendi "));

        f->controls().userClick(f->shell->pages().menus().aboutMenuAction);
        QVERIFY(f->messages.notices.last().contains("Velorin"));
        QCOMPARE(f->messages.errors, QStringList());
    }

private:
    void start()
    {
        f->platform = std::make_unique<Platform>(
            Platform{f->folder.path(), f->clock, f->clock, f->messages, f->dialogs, f->bellPlayer,
                     f->musicPlayer, f->mixer, folders.get(), f->folder.file("velorin")});
        f->shell = std::make_unique<Shell>(*f->platform);
        f->start();
    }

    std::unique_ptr<EngineFixture> f;
    std::unique_ptr<FakeDesktopFolders> folders;
};

QTEST_GUILESS_MAIN(TestSystemMenu)
#include "TestSystemMenu.moc"
