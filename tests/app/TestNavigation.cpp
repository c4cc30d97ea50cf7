/*
 * Drives a real MainWindow over the fixture's shell and checks which regions are shown, hidden and
 * raised. start() follows the program's own start order with a window in it. A RegionLog filter on
 * the regions records show, hide and raise events as text, so the effects of a command are
 * compared as one ordered string. activate() stands for the user by triggering a named action or
 * clicking a named button, and arrange() sets the regions up beforehand. Other tests cover opening
 * the timetable on today, break music when a page closes, the menu-bar lock and the start-hidden
 * setting.
 */
#include "ProgramFixture.h"

#include "app/MainWindow.h"
#include "app/PageNavigator.h"
#include "app/WindowMenus.h"
#include "ceremony/Ceremonies.h"
#include "music/BreakMusic.h"
#include "system/StartHidden.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// Which page the window shows: the page commands, the title editor, the
// menu bar's lock and the start-hidden setting.
class TestNavigation : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFixture> f;
    // Declared after f so that it is destroyed first; cleanup also resets it first, since it
    // refers to the fixture's shell.
    std::unique_ptr<MainWindow> window;
    QStringList log;

    // Records what happens to the regions, in order.
    class RegionLog : public QObject
    {
    public:
        explicit RegionLog(QStringList &log) : m_log(log) {}

    protected:
        // ShowToParent and HideToParent arrive when a child widget is shown or hidden explicitly,
        // and ZOrderChange arrives when it is raised; other events pass without a record.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            const QString name = watched->objectName();
            if (event->type() == QEvent::ShowToParent)
                m_log << QStringLiteral("show ") + name;
            else if (event->type() == QEvent::HideToParent)
                m_log << QStringLiteral("hide ") + name;
            else if (event->type() == QEvent::ZOrderChange)
                m_log << QStringLiteral("raise ") + name;
            // Returning false lets every event go on to the region.
            return false;
        }

    private:
        QStringList &m_log;
    };

    QWidget *region(const QString &name)
    {
        // A missing name yields null, after a warning that names it.
        auto *w = window->findChild<QWidget *>(name);
        if (!w)
            qWarning("no region %s", qPrintable(name));
        return w;
    }
    // What the user does: a menu entry chosen or a button clicked.
    void activate(const QString &name)
    {
        // An action of that name is tried before a button, so a name held by both would trigger
        // the action.
        if (auto *action = window->findChild<QAction *>(name))
            action->trigger();
        else if (auto *button = window->findChild<QAbstractButton *>(name))
            button->click();
        else
            QFAIL(qPrintable(QStringLiteral("no command ") + name));
    }
    // "page=1" shows a region, "page=0" hides it, "^page" raises it.
    void arrange(const QString &assignments)
    {
        // Example: "timetablePage=1,^timetablePage" shows the schedule page and then raises it;
        // the entries apply in order.
        for (const QString &a : assignments.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (a.startsWith(QLatin1Char('^'))) {
                region(a.mid(1))->raise();
                continue;
            }
            const QStringList parts = a.split(QLatin1Char('='));
            // Any value other than "1" hides the region.
            region(parts[0])->setVisible(parts[1] == QLatin1String("1"));
        }
    }
    QStringList shownLargePages()
    {
        QStringList shown;
        // isHidden asks whether the page itself was hidden, whatever the window's own state.
        for (const char *page : {"timetablePage", "bellSoundsPage", "breakMusicPage"})
            if (!region(QString::fromLatin1(page))->isHidden())
                shown << QString::fromLatin1(page);
        return shown;
    }
    QList<QAction *> mainMenus()
    {
        const WindowMenus::Entries &e = window->menus().entries();
        // These are the menu bar's three top-level menus, the ones the lock disables.
        return {e.dataEntryMenu, e.musicMenu, e.settingsMenu};
    }
    void start()
    {
        // The window is built on the shell before the store opens and is shown before the start-up
        // load, unlike ProgramFixture::start, which has no window.
        Shell &shell = f->create();
        window = std::make_unique<MainWindow>(shell);
        shell.prepareStartup();
        window->show();
        shell.runStartupLoad();
    }

private slots:
    // Windows are destroyed between tests, and the application must not quit when that happens.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init()
    {
        f = std::make_unique<ProgramFixture>();
        log.clear();
    }
    void cleanup()
    {
        window.reset();
        f.reset();
    }

    void startShowsTheMainPage_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<bool>("shown");
        QTest::newRow("schedule page") << "timetablePage" << false;
        QTest::newRow("bell sound page") << "bellSoundsPage" << false;
        QTest::newRow("break-music page") << "breakMusicPage" << false;
        QTest::newRow("title editor") << "titlePage" << false;
        QTest::newRow("broadcast notice") << "broadcastNoticePanel" << false;
        QTest::newRow("ceremony panel") << "ceremonyPanel" << false;
        // Only the bell-test panel and the banner are visible on the main page.
        QTest::newRow("bell-test panel") << "bellTestPanel" << true;
        QTest::newRow("banner") << "titleBannerLabel" << true;
    }
    void startShowsTheMainPage()
    {
        QFETCH(QString, region);
        QFETCH(bool, shown);
        start();
        // isVisible is meaningful here because start() shows the window.
        QCOMPARE(this->region(region)->isVisible(), shown);
    }

    // A store that was missing at start is opened a minute later, and the
    // load runs again: the window goes back to the main page.
    void lateLoadShowsTheMainPageAgain()
    {
        // Without the database file the start-up load fails and reports errors, which are then
        // cleared.
        QVERIFY(QFile::remove(f->folder.file(QStringLiteral("gunsaat.mdb"))));
        start();
        f->messages.errors.clear();
        activate(QStringLiteral("bellSoundsPopupAction"));
        // A page and the title editor are opened while the store is still missing.
        activate(QStringLiteral("titleMenuAction"));
        QCOMPARE(shownLargePages(), QStringList{"bellSoundsPage"});

        QVERIFY(f->folder.installDatabase());
        // Advancing the fake clock by 60000 ms is what lets the retry run; no real time passes.
        f->clock.advance(60000);
        QVERIFY(shownLargePages().isEmpty());
        QVERIFY(region(QStringLiteral("titlePage"))->isHidden());
        QVERIFY(region(QStringLiteral("bellTestPanel"))->isVisible());
        // The late load must succeed without a new error.
        QVERIFY(f->messages.errors.isEmpty());
    }

    // Everything a command does to the regions, in order, starting from the
    // opposite state so that each step shows. "load day" is the schedule
    // page's own load.
    void commandChangesRegionsInOrder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("expected");
        const QString schedule =
            QStringLiteral("timetablePage=0,bellSoundsPage=1,breakMusicPage=1");
        // Opening the schedule shows and raises it before hiding the others, and then loads its
        // day.
        const QString openSchedule = QStringLiteral("show timetablePage;raise timetablePage;hide "
                                                    "bellSoundsPage;hide breakMusicPage;load day");
        QTest::newRow("menu Saat Girişi") << "timetableMenuAction" << schedule << openSchedule;
        QTest::newRow("pop-up Saat Girişi") << "timetablePopupAction" << schedule << openSchedule;

        const QString bellSound =
            QStringLiteral("timetablePage=1,bellSoundsPage=0,breakMusicPage=1");
        const QString openBellSound = QStringLiteral(
            "hide timetablePage;show bellSoundsPage;raise bellSoundsPage;hide breakMusicPage");
        QTest::newRow("menu Müzik Seçimi") << "bellSoundsMenuAction" << bellSound << openBellSound;
        QTest::newRow("pop-up Müzik Seç") << "bellSoundsPopupAction" << bellSound << openBellSound;

        // The schedule page was opened last, so it lies on top.
        const QString breakMusic =
            QStringLiteral("timetablePage=1,bellSoundsPage=1,breakMusicPage=0,^timetablePage");
        const QString openBreakMusic = QStringLiteral(
            "hide timetablePage;hide bellSoundsPage;show breakMusicPage;raise breakMusicPage");
        QTest::newRow("menu Teneffüs Müzik Seçimi")
            << "breakMusicMenuAction" << breakMusic << openBreakMusic;
        QTest::newRow("pop-up Teneffüs İçin Müzik Seç")
            << "breakMusicPopupAction" << breakMusic << openBreakMusic;
        // The page button shows the page but leaves its stacking as it was, so no raise is logged.
        QTest::newRow("Sayfaya Git does not raise")
            << "goToBreakMusicButton" << breakMusic
            << "hide timetablePage;hide bellSoundsPage;show breakMusicPage";

        // With every region open, a close command logs only the hide of its own page and touches
        // nothing else.
        const QString allOpen =
            QStringLiteral("timetablePage=1,bellSoundsPage=1,breakMusicPage=1,titlePage=1");
        QTest::newRow("schedule close button")
            << "timetableStripCloseButton" << allOpen << "hide timetablePage";
        QTest::newRow("ANASAYFAYA DÖN") << "timetableBackButton" << allOpen << "hide timetablePage";
        QTest::newRow("bell sound caption close")
            << "bellSoundsStripCloseButton" << allOpen << "hide bellSoundsPage";
        QTest::newRow("bell sound Sayfayı Kapat")
            << "bellSoundsCloseButton" << allOpen << "hide bellSoundsPage";
        QTest::newRow("break-music caption close")
            << "breakMusicStripCloseButton" << allOpen << "hide breakMusicPage";
        QTest::newRow("break-music Sayfayı Kapat")
            << "breakMusicCloseButton" << allOpen << "hide breakMusicPage";
        QTest::newRow("Müziği Durdur Sayfayı Kapat")
            << "breakMusicStopAndCloseButton" << allOpen << "hide breakMusicPage";
        // Opening the editor leaves the banner as it was.
        QTest::newRow("Başlık") << "titleMenuAction"
                                << "titlePage=0,titleBannerLabel=1"
                                << "show titlePage";
        // Closing the editor hides it and shows the banner again.
        QTest::newRow("title editor close button") << "titleStripCloseButton"
                                                   << "titlePage=1,titleBannerLabel=0"
                                                   << "hide titlePage;show titleBannerLabel";
    }
    void commandChangesRegionsInOrder()
    {
        QFETCH(QString, command);
        QFETCH(QString, before);
        QFETCH(QString, expected);
        start();
        f->messages.errors.clear();
        // The set-up runs before the filter is installed, so only the command's own effects are
        // logged.
        arrange(before);
        RegionLog regions(log);
        for (const char *name :
             {"timetablePage", "bellSoundsPage", "breakMusicPage", "titlePage", "titleBannerLabel"})
            region(QString::fromLatin1(name))->installEventFilter(&regions);
        // The schedule page's own load appears in the log as "load day", in its place among the
        // region events.
        connect(&window->pages(), &PageNavigator::timetableOpened, this,
                [this] { log << QStringLiteral("load day"); });

        activate(command);

        // The entries are joined with ';' to match the expected strings.
        QCOMPARE(log.join(QLatin1Char(';')), expected);
        QVERIFY(f->messages.errors.isEmpty());
    }

    void timetableOpensOnToday()
    {
        start();
        // Another day, Pazar, is chosen first, so the test can tell that opening the page moves
        // back to today.
        f->shell->store().selectDayRow(f->shell->store().editedDayRow(), QStringLiteral("Pazar"));
        activate(QStringLiteral("timetableMenuAction"));
        // The fixture clock's day is a Tuesday, which is "Salı" in the day column.
        QCOMPARE(f->shell->store().editedDayRow().value(QStringLiteral("gunler")),
                 QStringLiteral("Salı"));
    }

    // "Sayfayı Kapat" leaves the music playing; "Müziği Durdur Sayfayı Kapat" stops it.
    void closingThePageStopsTheMusicOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("playsOn");
        QTest::newRow("Sayfayı Kapat") << "breakMusicCloseButton" << true;
        QTest::newRow("caption close") << "breakMusicStripCloseButton" << true;
        QTest::newRow("Müziği Durdur Sayfayı Kapat") << "breakMusicStopAndCloseButton" << false;
    }
    void closingThePageStopsTheMusicOnlyWhenAsked()
    {
        QFETCH(QString, button);
        QFETCH(bool, playsOn);
        // An empty file stands for the track; the fake player is told below that it lasts 120000
        // ms.
        const QString track = f->folder.file(QStringLiteral("muzikler/teneffus-1.mp3"));
        QFile(track).open(QIODevice::WriteOnly);
        QFile playlist(f->folder.file(QStringLiteral("muzikler/teneffus.txt")));
        QVERIFY(playlist.open(QIODevice::WriteOnly));
        // The playlist holds the track's full path, followed by a newline.
        playlist.write(track.toUtf8() + "\n");
        playlist.close();
        f->musicPlayer.addFile(track, 120000);
        start();
        f->messages.errors.clear();
        activate(QStringLiteral("breakMusicMenuAction"));
        // The selected playlist entry is played, and the fake player then reports that it is
        // playing.
        QVERIFY(f->shell->breakMusic().playSelected());
        QVERIFY(f->musicPlayer.isPlaying());

        activate(button);
        QVERIFY(shownLargePages().isEmpty());
        QCOMPARE(f->musicPlayer.isPlaying(), playsOn);
        QVERIFY(f->messages.errors.isEmpty());
    }

    void atMostOneLargePageIsOpen()
    {
        start();
        const QList<QPair<QString, QString>> openers{
            {"timetableMenuAction", "timetablePage"},   {"timetablePopupAction", "timetablePage"},
            {"bellSoundsMenuAction", "bellSoundsPage"}, {"bellSoundsPopupAction", "bellSoundsPage"},
            {"breakMusicMenuAction", "breakMusicPage"}, {"breakMusicPopupAction", "breakMusicPage"},
            {"goToBreakMusicButton", "breakMusicPage"}};
        // Every ordered pair of the seven openers, the same one twice included: 49 switches, each
        // starting from a state where exactly one page is open.
        for (const auto &[first, firstPage] : openers) {
            for (const auto &[second, secondPage] : openers) {
                activate(first);
                QCOMPARE(shownLargePages(), QStringList{firstPage});
                // The navigator's record of the shown page must agree with the widgets.
                QCOMPARE(window->pages().shownPage(), region(firstPage));
                activate(second);
                QCOMPARE(shownLargePages(), QStringList{secondPage});
            }
        }
        // Closing a page leaves the main page.
        activate(QStringLiteral("breakMusicCloseButton"));
        QVERIFY(shownLargePages().isEmpty());
        // With no large page shown, the navigator holds null.
        QCOMPARE(window->pages().shownPage(), nullptr);
    }

    void titleEditorIsIndependentOfThePages()
    {
        start();
        activate(QStringLiteral("timetableMenuAction"));
        activate(QStringLiteral("titleMenuAction"));
        QVERIFY(region(QStringLiteral("titlePage"))->isVisible());
        // The editor opens beside the schedule page without closing it.
        QCOMPARE(shownLargePages(), QStringList{"timetablePage"});

        // Switching pages leaves the editor open; closing it leaves the page.
        activate(QStringLiteral("bellSoundsMenuAction"));
        QVERIFY(region(QStringLiteral("titlePage"))->isVisible());
        auto *banner = window->findChild<QLabel *>(QStringLiteral("titleBannerLabel"));
        const QString text = banner->text();
        activate(QStringLiteral("titleStripCloseButton"));
        QVERIFY(region(QStringLiteral("titlePage"))->isHidden());
        QCOMPARE(shownLargePages(), QStringList{"bellSoundsPage"});
        // Closing the editor shows the banner again, over the bell-sound page that was opened
        // meanwhile.
        QVERIFY(banner->isVisible());
        // The banner keeps its text when the editor is closed.
        QCOMPARE(banner->text(), text);
    }

    void oneEnableOpensTheMenusAfterAnyNumberOfDisables()
    {
        start();
        // Two disables need only one enable, because the lock is a plain switch and not a count.
        window->menus().disableMainMenu();
        window->menus().disableMainMenu();
        for (QAction *menu : mainMenus())
            QVERIFY2(!menu->isEnabled(), qPrintable(menu->objectName()));

        // The window's pop-up menu stays usable meanwhile.
        for (QAction *entry : window->popupMenu()->actions())
            QVERIFY(entry->isEnabled());
        // The pop-up entry still opens a page while the menus are locked.
        activate(QStringLiteral("timetablePopupAction"));
        QCOMPARE(shownLargePages(), QStringList{"timetablePage"});

        window->menus().enableMainMenu();
        for (QAction *menu : mainMenus())
            QVERIFY2(menu->isEnabled(), qPrintable(menu->objectName()));
    }

    void aCeremonyLocksTheMenuBarWhileItPlays()
    {
        // A 30000 ms siren for the fake bell player, so the ceremony is still running when it is
        // checked.
        f->bellPlayer.addFile(f->folder.file(QStringLiteral("muzikler/siren.mp3")), 30000);
        start();
        f->messages.errors.clear();
        // Starting the siren locks the menu bar and stopping it unlocks it, with no error either
        // way.
        Ceremonies &ceremonies = f->shell->ceremonies();
        ceremonies.startSiren();
        QVERIFY(ceremonies.running());
        for (QAction *menu : mainMenus())
            QVERIFY2(!menu->isEnabled(), qPrintable(menu->objectName()));

        ceremonies.stopSiren();
        QVERIFY(!ceremonies.running());
        for (QAction *menu : mainMenus())
            QVERIFY2(menu->isEnabled(), qPrintable(menu->objectName()));
        QVERIFY(f->messages.errors.isEmpty());
    }

    void startHiddenSettingToggles_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("afterFirst");
        QTest::newRow("off") << "False" << true;
        QTest::newRow("on") << "True" << false;
        QTest::newRow("other case counts as off") << "true" << true;
        QTest::newRow("empty counts as off") << "" << true;
    }
    void startHiddenSettingToggles()
    {
        QFETCH(QString, stored);
        QFETCH(bool, afterFirst);
        // Only the exact text "True" counts as on; the rows with "true" and "" check that, and for
        // them the first toggle turns the setting on.
        const bool storedOn = stored == QLatin1String("True");
        const QString messageOn =
            QStringLiteral("Velorin açılışta görünmeyecek.\nSistem Tepsisinde ( Saatin Yanında ) "
                           "arkaplanda çalışacak ");
        const QString messageOff = QStringLiteral(
            "Velorin ilk açılışta görünecek.\nkapat tuşuyla beraber Sistem Tepsisinde ( Saatin "
            "Yanında ) arkaplanda çalışacak ");
        // The stored text goes into the systray column before the start reads it.
        QVERIFY(f->setting(QStringLiteral("systray"), stored));
        start();
        f->messages.errors.clear();
        auto *entry = window->findChild<QAction *>(QStringLiteral("startHiddenMenuAction"));
        QCOMPARE(entry->isChecked(), storedOn);
        QCOMPARE(f->shell->startHidden(), storedOn);

        // Two toggles, first to afterFirst and then back; each one saves, moves the mark and gives
        // the matching notice.
        for (const bool expected : {afterFirst, !afterFirst}) {
            entry->trigger();
            QCOMPARE(f->shell->store().settings().startHidden, expected);
            QCOMPARE(entry->isChecked(), expected);
            QCOMPARE(f->messages.notices.takeLast(), expected ? messageOn : messageOff);
            // The running program is not hidden or shown by the setting.
            QCOMPARE(f->shell->startHidden(), storedOn);
            QVERIFY(window->isVisible());
        }
        QVERIFY(f->messages.errors.isEmpty());

        // The next start follows what was stored last.
        entry->trigger();
        f->messages.notices.clear();
        // After the third toggle afterFirst is stored. The old window goes before start(), whose
        // create() replaces the shell the window was built on.
        window.reset();
        start();
        QCOMPARE(f->shell->startHidden(), afterFirst);
        QCOMPARE(window->findChild<QAction *>(QStringLiteral("startHiddenMenuAction"))->isChecked(),
                 afterFirst);
    }

    // A setting that cannot be stored leaves the mark as the store has it.
    void startHiddenMarkFollowsAFailedSave()
    {
        start();
        auto *entry = window->findChild<QAction *>(QStringLiteral("startHiddenMenuAction"));
        QVERIFY(!entry->isChecked());
        // Dropping the settings table makes the save fail.
        QVERIFY(f->folder.sql(QStringLiteral("DROP TABLE calmasuresi;")));
        f->messages.errors.clear();
        entry->trigger();
        // The failed save gives one error and no notice, and both the mark and the setting stay
        // off.
        QCOMPARE(f->messages.errors.size(), 1);
        QVERIFY(!entry->isChecked());
        QVERIFY(!f->shell->startHiddenSetting().isOn());
        QVERIFY(f->messages.notices.isEmpty());
    }

    void exitEntryEndsTheProgram()
    {
        start();
        activate(QStringLiteral("exitMenuAction"));
        // Closed for good: not hidden to the tray nor minimised.
        QVERIFY(window->isHidden());
        QVERIFY(!window->isMinimized());
    }
};

QTEST_MAIN(TestNavigation)
#include "TestNavigation.moc"
