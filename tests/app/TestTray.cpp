/*
 * Drives the main window against a fake tray icon and a program fixture, starting each test with
 * the same sequence the program's entry uses, then checking the tray icon, its menu and tooltip,
 * and whether the window is shown, hidden or minimised. Each test gets a fresh fixture in init and
 * calls start itself, so it can store a setting or take the tray away first. Cleanup drops the
 * window, then the tray, then the fixture. Tests that must see the program end run the event loop
 * through runUntilQuit, which a guard timer stops with -1 if nothing else ends it.
 */
#include "FakeTrayIcon.h"
#include "ProgramFixture.h"

#include "app/DayAheadLines.h"
#include "app/MainWindow.h"
#include "app/TrayController.h"
#include "app/WindowMenus.h"
#include "engine/NextBell.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>

// The notification-area icon and the window's visibility: starting hidden,
// bringing the window back, and ending the program.
class TestTray : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFixture> f;
    // Made anew by start, before the window that is given it by reference; cleanup resets the
    // window first, so the window is gone before this icon is.
    std::unique_ptr<FakeTrayIcon> tray;
    std::unique_ptr<MainWindow> window;

    // Starts the program as its entry does: window, store, show or not, load.
    void start(bool trayAvailable = true)
    {
        // The tray comes first because MainWindow takes it by reference, and its availability is
        // set before anything is shown, since the start-hidden tests depend on what it says at
        // that moment.
        tray = std::make_unique<FakeTrayIcon>();
        tray->available = trayAvailable;
        Shell &shell = f->create();
        window = std::make_unique<MainWindow>(shell, *tray);
        // prepareStartup comes before showAtStart and runStartupLoad after it; the start-hidden
        // tests check that the load has run whether or not the window was shown.
        shell.prepareStartup();
        window->showAtStart();
        shell.runStartupLoad();
    }
    QAction *entry(const char *name)
    {
        // Null when no descendant of the window has that object name.
        return window->findChild<QAction *>(QString::fromLatin1(name));
    }
    QWidget *region(const char *name)
    {
        return window->findChild<QWidget *>(QString::fromLatin1(name));
    }
    // Runs the event loop until the program is asked to end; -1 if it is not.
    int runUntilQuit(const std::function<void()> &action)
    {
        // A single-shot guard ends the loop with -1 after ten seconds, so an action that never
        // quits makes the test fail instead of hang.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        guard.start(10000);
        // Queued for the first turn of the loop, so the action runs only once exec is running and
        // any exit it causes ends this very exec call.
        QTimer::singleShot(0, action);
        // Returns the code passed to exit: 0 from an exit entry, 7 from the test's own call, -1
        // from the guard.
        return QCoreApplication::exec();
    }

private slots:
    // The tests close and hide the window and keep running, so closing the last window must not
    // end the application.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { f = std::make_unique<ProgramFixture>(); }
    void cleanup()
    {
        // The window goes first because it holds the tray and the shell the fixture made.
        window.reset();
        tray.reset();
        f.reset();
    }

    void iconWithItsMenuForTheWholeRun()
    {
        start();
        QVERIFY(tray->shown);
        // The tooltip's first line is the program's name and its second the very text the shell's
        // day-ahead line shows.
        QCOMPARE(tray->objectName(), QStringLiteral("m_trayIcon"));
        // The program's name, then the day ahead as the window shows it.
        QCOMPARE(tray->toolTip.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Velorin"));
        QCOMPARE(tray->toolTip.section(QLatin1Char('\n'), 1, 1), f->shell->dayAhead().text());
        QVERIFY(!f->shell->dayAhead().text().isEmpty());
        QVERIFY(!tray->icon.isNull());
        QVERIFY(tray->menu);
        QCOMPARE(tray->menu->objectName(), QStringLiteral("trayPopupMenu"));
        const QList<QAction *> entries = tray->menu->actions();
        // Exactly two entries, show first and exit second, each with a caption and a picture.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0]->objectName(), QStringLiteral("trayShowAction"));
        QCOMPARE(entries[0]->text(), QStringLiteral("Programı Göster"));
        QCOMPARE(entries[1]->objectName(), QStringLiteral("trayExitAction"));
        QCOMPARE(entries[1]->text(), QStringLiteral("Çıkış"));
        for (QAction *a : entries)
            QVERIFY(!a->icon().isNull());

        // Hidden to the tray, the icon stays.
        window->close();
        // Closing hides the window to the tray, and the icon stays shown.
        QVERIFY(window->isHidden());
        QVERIFY(tray->shown);
    }

    // A forgotten "Yayını Durdur" would mean a silent day: the tooltip and
    // the window say so, in the warnings' amber, instead of the next bell.
    void broadcastStoppedIsSaidInsteadOfTheNextBell()
    {
        start();
        const QString nextBell = f->shell->dayAhead().text();
        QVERIFY2(nextBell.startsWith(QStringLiteral("Sıradaki zil: ")), qPrintable(nextBell));
        auto *lines = window->findChild<DayAheadLines *>(QStringLiteral("dayAheadLines"));
        auto *line = window->findChild<QLabel *>(QStringLiteral("dayAheadLabel"));
        auto *warning = window->findChild<QLabel *>(QStringLiteral("dayWarningLabel"));
        QVERIFY(lines && line && warning);
        // Polished first, so any style is applied to the palette before the foreground colour is
        // read.
        const auto colour = [](QLabel *label) {
            label->ensurePolished();
            return label->palette().color(label->foregroundRole());
        };
        // The two colours differ before the stop, so the equality checked later shows a real
        // change.
        QVERIFY(colour(line) != colour(warning));

        auto *box = window->findChild<QAbstractButton *>(QStringLiteral("broadcastStopCheckBox"));
        // Checking the box stops the broadcast; the tooltip's second line and the label change at
        // once, without the event loop running.
        box->click();
        const QString stopped = QStringLiteral("Yayın durduruldu: zil çalmayacak");
        QCOMPARE(tray->toolTip.section(QLatin1Char('\n'), 1, 1), stopped);
        QCOMPARE(line->text(), stopped);
        QVERIFY(lines->isDayAheadWarning());
        QCOMPARE(colour(line), colour(warning));

        // Unchecking brings back the same next-bell text as before the stop, in both places.
        box->click();
        QCOMPARE(tray->toolTip.section(QLatin1Char('\n'), 1, 1), nextBell);
        QCOMPARE(line->text(), nextBell);
        QVERIFY(colour(line) != colour(warning));
    }

    void startsHiddenOnlyWhereTheTrayCanTakeIt_data()
    {
        QTest::addColumn<QString>("systray");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("shown");
        // Only the exact text True starts hidden: lower-case true and an empty value both show the
        // window.
        QTest::newRow("setting on") << "True" << true << false;
        QTest::newRow("setting off") << "False" << true << true;
        QTest::newRow("other case is off") << "true" << true << true;
        QTest::newRow("empty is off") << "" << true << true;
    }
    void startsHiddenOnlyWhereTheTrayCanTakeIt()
    {
        QFETCH(QString, systray);
        QFETCH(bool, trayAvailable);
        QFETCH(bool, shown);
        // The setting is stored before start, so the window reads it when it decides whether to
        // show.
        QVERIFY(f->setting(QStringLiteral("systray"), systray));
        start(trayAvailable);
        QCOMPARE(window->isVisible(), shown);
        // The load ran either way: the window would show the main page.
        QVERIFY(f->shell->startupLoad().hasRun());
        QVERIFY(!region("bellTestPanel")->isHidden());
        QVERIFY(region("timetablePage")->isHidden());
        // The menu entry's check mark follows the stored text by the same exact match.
        QCOMPARE(entry("startHiddenMenuAction")->isChecked(), systray == QLatin1String("True"));
    }

    // At login the panel may start after the program: with the setting on,
    // the window waits for a notification area before it shows.
    void waitsForTheTrayAtStart_data()
    {
        // -1 means the tray never appears; any other value is the millisecond at which it does.
        QTest::addColumn<int>("trayAfterMs"); // -1: never
        QTest::addColumn<bool>("shown");
        QTest::newRow("tray after 3 s") << 3000 << false;
        // The boundary case: the tray becomes available at TrayWaitMs - 1, still inside the wait,
        // so the window stays hidden.
        QTest::newRow("tray just in time") << MainWindow::TrayWaitMs << false;
        QTest::newRow("no tray") << -1 << true;
    }
    void waitsForTheTrayAtStart()
    {
        QFETCH(int, trayAfterMs);
        QFETCH(bool, shown);
        QVERIFY(f->setting(QStringLiteral("systray"), QStringLiteral("True")));
        start(false);
        QVERIFY(window->isHidden());
        QVERIFY(f->shell->startupLoad().hasRun());
        if (trayAfterMs >= 0) {
            // Just short of the tray's arrival, for example 2999 ms for the 3 s row, the window
            // must still be hidden.
            f->clock.advance(trayAfterMs - 1);
            QVERIFY(window->isHidden());
            tray->available = true;
        }
        // Past the whole wait and one poll more, the decision has been made: hidden if the tray
        // came, shown if not.
        f->clock.advance(MainWindow::TrayWaitMs + MainWindow::TrayPollMs);
        QCOMPARE(window->isVisible(), shown);
        // Decided once: a tray that goes or comes later changes nothing.
        tray->available = !tray->available;
        f->clock.advance(MainWindow::TrayWaitMs);
        QCOMPARE(window->isVisible(), shown);
    }

    void windowComesBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("minimised");
        QTest::newRow("double-click, hidden") << "double-click" << false;
        QTest::newRow("double-click, minimised") << "double-click" << true;
        QTest::newRow("click, StatusNotifier host") << "click" << false;
        QTest::newRow("click, StatusNotifier host, minimised") << "click" << true;
        QTest::newRow("Programı Göster, hidden") << "Programı Göster" << false;
        QTest::newRow("Programı Göster, minimised") << "Programı Göster" << true;
    }
    void windowComesBack()
    {
        QFETCH(QString, how);
        QFETCH(bool, minimised);
        QVERIFY(f->setting(QStringLiteral("systray"), QStringLiteral("True")));
        start();
        QVERIFY(window->isHidden());
        // For the minimised rows the hidden window is first shown minimised; QTRY because the
        // window system applies that later.
        if (minimised) {
            window->showMinimized();
            QTRY_VERIFY(window->isMinimized());
        }
        // Cleared here so the final check sees only errors raised while the window was brought
        // back.
        f->messages.errors.clear();
        // Something the user did while the window was away stays as it is.
        entry("timetableMenuAction")->trigger();

        if (how == QLatin1String("double-click")) {
            tray->doubleClick();
        } else if (how == QLatin1String("click")) {
            // With the fake's doubleClicks off, a single click is expected to bring the window
            // back; with it on, as by default, a click does nothing.
            tray->doubleClicks = false;
            tray->click();
        } else
            entry("trayShowAction")->trigger();

        QVERIFY(window->isVisible());
        // Un-minimising reaches the window system asynchronously, so the check retries until it
        // holds.
        QTRY_VERIFY(!window->isMinimized());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Showing only shows: the start-up load did not run again.
        QVERIFY(region("timetablePage")->isVisible());
        QVERIFY(f->messages.errors.isEmpty());
    }

    void singleClickWhereDoubleClicksComeDoesNothing()
    {
        QVERIFY(f->setting(QStringLiteral("systray"), QStringLiteral("True")));
        start();
        tray->click();
        // With double clicks expected, a single click leaves the hidden window hidden.
        QVERIFY(window->isHidden());
    }

    void doubleClickOnAShownWindowKeepsItShown()
    {
        start();
        QVERIFY(window->isVisible());
        // Double-clicking while the window is already up keeps it shown and not minimised.
        tray->doubleClick();
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
    }

    void exitEndsTheProgram_data()
    {
        QTest::addColumn<QString>("entryName");
        QTest::addColumn<bool>("menuBarLocked");
        // The ceremony row locks the menu bar first; the tray's exit entry must stay enabled
        // anyway.
        QTest::newRow("tray Çıkış") << "trayExitAction" << false;
        QTest::newRow("tray Çıkış during a ceremony") << "trayExitAction" << true;
        QTest::newRow("menu Çıkış") << "exitMenuAction" << false;
    }
    void exitEndsTheProgram()
    {
        QFETCH(QString, entryName);
        QFETCH(bool, menuBarLocked);
        start();
        if (menuBarLocked)
            window->menus().disableMainMenu();
        QAction *exit = entry(entryName.toLatin1().constData());
        QVERIFY(exit && exit->isEnabled());
        // Exit code 0 shows that the entry itself ended the loop, not the guard.
        QCOMPARE(runUntilQuit([exit] { exit->trigger(); }), 0);
        QVERIFY(window->isHidden());
    }

    void closeButtonDoesNotEndTheProgram()
    {
        start();
        // Only the test's own exit, a turn after the close, gives 7; a 0 would mean the close
        // ended the program and -1 that the loop stalled.
        QCOMPARE(runUntilQuit([this] {
                     window->close();
                     // Whatever the close set off has run by the next turn.
                     QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
                 }),
                 7);
        QVERIFY(window->isHidden());
        // The close only hid the window: the icon is still shown.
        QVERIFY(tray->shown);
    }
};

QTEST_MAIN(TestTray)
#include "TestTray.moc"
