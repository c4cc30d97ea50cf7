/*
 * Checks the main window against its design: where regions and laid-out controls sit in the client
 * area, the captions and pictures of its entries, the order in which sibling widgets are stacked,
 * which page or pop-up menu a click opens, how the window scales its controls when resized, the
 * clock and day labels under an injected clock, the settings entries, and what the close button
 * does. init builds a fresh fixture and starts the window for every test, in the same order as the
 * program's entry, and cleanup drops the window, tray and fixture in that order. Controls are
 * looked up by object name and measured relative to the central widget, so every place is in
 * client-area coordinates.
 */
#include "FakeTrayIcon.h"
#include "ProgramFixture.h"

#include "app/DigitalClock.h"
#include "app/EditMenu.h"
#include "app/MainWindow.h"
#include "app/WindowMenus.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

// The main window: its regions and captions, menus, stacking, pop-up menus,
// proportional resizing, the clock and the close button.
class TestWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFixture> f;
    // Made anew by start; cleanup resets the window before it, since the window is given it by
    // reference.
    std::unique_ptr<FakeTrayIcon> tray;
    std::unique_ptr<MainWindow> window;

    QWidget *client() { return window->centralWidget(); }
    template <typename T = QWidget> T *find(const QString &name)
    {
        // A missing name is reported in the test log and null returned, so a failing lookup names
        // the control.
        T *object = window->findChild<T *>(name);
        if (!object)
            qWarning("no control %s", qPrintable(name));
        return object;
    }
    // The place of a control in the window's client area.
    QRect placeOf(const QString &name)
    {
        // Maps the control's origin through all its parents to the central widget, giving
        // client-area coordinates whatever panel holds it.
        QWidget *w = find(name);
        return QRect(w->mapTo(client(), QPoint(0, 0)), w->size());
    }
    void start()
    {
        tray = std::make_unique<FakeTrayIcon>();
        Shell &shell = f->create();
        window = std::make_unique<MainWindow>(shell, *tray);
        // prepareStartup, then showAtStart, then runStartupLoad: the order the tray tests use too.
        shell.prepareStartup();
        window->showAtStart();
        shell.runStartupLoad();
    }
    // Siblings' order from bottom to top.
    int stackIndex(QWidget *w)
    {
        // Only widget children are counted, because children() also lists non-widget objects; for
        // widgets that list runs in stacking order, bottom first.
        int index = 0;
        for (QObject *o : w->parentWidget()->children()) {
            if (o == w)
                return index;
            if (o->isWidgetType())
                ++index;
        }
        // -1 when the widget is not among its parent's children.
        return -1;
    }
    void rightClick(QWidget *w)
    {
        // The event is aimed at the widget's centre, and its global position is mapped from the
        // same point.
        const QPoint at(w->width() / 2, w->height() / 2);
        // A mouse-reason context-menu event sent straight to the widget stands in for a right
        // click without moving a real pointer.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &event);
    }
    // The controls that the window scales: every widget under the client
    // area that no layout places, leaving out the inner parts of composite
    // widgets (scroll areas, combo and spin boxes), which place their own.
    static bool laidOut(const QLayout *layout, const QWidget *w)
    {
        // Recurses into nested layouts, so a widget placed by an inner layout counts as laid out.
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (item->widget() == w || (item->layout() && laidOut(item->layout(), w)))
                return true;
        }
        return false;
    }
    QList<QWidget *> scaledWidgets(QWidget *parent)
    {
        QList<QWidget *> found;
        // Direct children only, at each level; recursion below walks the whole tree, hidden pages
        // included.
        for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Top-level widgets such as menus parented to the window are not scaled with it.
            if (w->isWindow())
                continue;
            // A widget without a parent layout, or not in it, is one the window places itself.
            if (!parent->layout() || !laidOut(parent->layout(), w))
                found << w;
            // Composite widgets are taken as wholes; their inner parts are not walked.
            if (!qobject_cast<QAbstractScrollArea *>(w) && !qobject_cast<QComboBox *>(w) &&
                !qobject_cast<QAbstractSpinBox *>(w))
                found << scaledWidgets(w);
        }
        return found;
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Unlike the tray tests, every test here starts with the window already shown.
    void init()
    {
        f = std::make_unique<ProgramFixture>();
        start();
    }
    void cleanup()
    {
        // Window first, as it holds the tray and the fixture's shell.
        window.reset();
        tray.reset();
        f.reset();
    }

    void regionsAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        // The banner's 406 by 55 size is the size the title banner's own test draws at.
        QTest::newRow("banner") << "titleBannerLabel" << QRect(206, 29, 406, 55);
        QTest::newRow("title editor") << "titlePage" << QRect(197, 13, 428, 84);
        QTest::newRow("day") << "dayLabel" << QRect(23, 140, 82, 18);
        QTest::newRow("clock") << "digitalClock" << QRect(116, 140, 65, 18);
        // Start and stop buttons share the same square; the side stop button stands beside it at x
        // 110.
        QTest::newRow("anthem start") << "anthemStartButton" << QRect(52, 228, 38, 38);
        QTest::newRow("anthem stop") << "anthemStopButton" << QRect(52, 228, 38, 38);
        QTest::newRow("anthem stop beside") << "anthemSideStopButton" << QRect(110, 228, 38, 38);
        QTest::newRow("silence start") << "silenceStartButton" << QRect(52, 325, 38, 38);
        QTest::newRow("silence stop") << "silenceStopButton" << QRect(52, 325, 38, 38);
        QTest::newRow("silence stop beside") << "silenceSideStopButton" << QRect(110, 325, 38, 38);
        QTest::newRow("siren start") << "sirenStartButton" << QRect(52, 405, 38, 38);
        QTest::newRow("siren stop") << "sirenStopButton" << QRect(52, 405, 38, 38);
        QTest::newRow("siren stop beside") << "sirenSideStopButton" << QRect(110, 405, 38, 38);
        QTest::newRow("volume") << "mainVolumeSlider" << QRect(65, 465, 118, 21);
        QTest::newRow("bell-test panel") << "bellTestPanel" << QRect(200, 126, 424, 382);
        QTest::newRow("notice") << "broadcastNoticePanel" << QRect(198, 129, 424, 384);
        QTest::newRow("ceremony panel") << "ceremonyPanel" << QRect(194, 129, 424, 384);
        // The three pages share one rectangle; only their stacking decides which one is seen.
        QTest::newRow("schedule page") << "timetablePage" << QRect(13, 128, 614, 370);
        QTest::newRow("bell sound page") << "bellSoundsPage" << QRect(13, 128, 614, 370);
        QTest::newRow("break-music page") << "breakMusicPage" << QRect(13, 128, 614, 370);
        QTest::newRow("schedule close") << "timetableStripCloseButton" << QRect(20, 135, 22, 22);
        QTest::newRow("title editor close") << "titleStripCloseButton" << QRect(204, 20, 22, 22);
    }
    void regionsAtTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        // A missing control fails here instead of crashing in placeOf.
        QVERIFY(find(name));
        QCOMPARE(placeOf(name), place);
    }

    // Inside the panels and pages, layouts place the controls; at the design
    // size they stand where the design has them, and the window's
    // proportions hold for them too: doubling the window doubles them, to
    // within the rounding of the layout's margins and gaps.
    void laidOutControlsAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        const auto row = [](const char *name, const QRect &place) {
            QTest::newRow(name) << name << place;
        };
        // Places at the design size, each in client-area coordinates of the control itself, not of
        // its panel.
        row("studentBellPlayButton", QRect(464, 142, 66, 30));
        row("exitBellVolumeSlider", QRect(256, 364, 352, 20));
        row("breakMusicVolumeSlider", QRect(300, 436, 300, 22));
        row("goToBreakMusicButton", QRect(414, 466, 186, 28));
        row("anthemScoreImage", QRect(206, 143, 400, 120));
        row("ceremonyProgressBar", QRect(216, 361, 380, 28));
        row("ceremonyPauseButton", QRect(216, 405, 184, 36));
        row("ceremonyResumeButton", QRect(412, 405, 184, 36));
        row("anthemFinishButton", QRect(216, 453, 380, 40));
        row("broadcastNoticeImage", QRect(345, 167, 130, 130));
        row("broadcastNoticeLabel", QRect(222, 355, 376, 64));
        row("studentBellFileEdit", QRect(87, 142, 335, 25));
        row("teacherBellDurationEdit", QRect(173, 260, 47, 24));
        row("exitBellVolumeScrollBar", QRect(319, 346, 140, 22));
        row("exitBellSaveButton", QRect(527, 310, 83, 60));
        row("anthemFileEdit", QRect(67, 427, 443, 25));
        row("anthemFileButton", QRect(527, 427, 83, 25));
        row("bellSoundsCloseButton", QRect(51, 463, 570, 28));
        row("playlistView", QRect(53, 138, 330, 312));
        row("playlistOpenButton", QRect(401, 170, 208, 28));
        row("playlistVolumeSlider", QRect(455, 252, 154, 24));
        row("playlistProgressBar", QRect(401, 318, 208, 18));
        row("playlistStopButton", QRect(509, 390, 100, 44));
        row("breakMusicCloseButton", QRect(53, 463, 250, 28));
        row("breakMusicStopAndCloseButton", QRect(311, 463, 306, 28));
    }
    void laidOutControlsAtTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QVERIFY(find(name));
        QCOMPARE(placeOf(name), place);

        // The window must be on screen before a resize can take effect.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Hidden panels and pages lay themselves out when shown.
        for (QWidget *w = find(name); w != client(); w = w->parentWidget())
            w->show();
        const QSize size = window->size();
        // QTRY_COMPARE waits for the window system to apply the new size.
        window->resize(size * 2);
        QTRY_COMPARE(window->size(), size * 2);
        // Two pixels allow for the layouts' margins and gaps, which round separately from the
        // design.
        const auto near = [](int a, int b) { return qAbs(a - b) <= 2; };
        // Built from the doubled corner and size, so for 464,142 66 by 30 it is 928,284 132 by 60,
        // with its right edge at 928 + 132 - 1 = 1059.
        const QRect doubled(place.topLeft() * 2, place.size() * 2);
        QTRY_VERIFY2(near(placeOf(name).left(), doubled.left()) &&
                         near(placeOf(name).top(), doubled.top()) &&
                         near(placeOf(name).right(), doubled.right()) &&
                         near(placeOf(name).bottom(), doubled.bottom()),
                     qPrintable(QStringLiteral("at %1,%2 %3x%4")
                                    .arg(placeOf(name).x())
                                    .arg(placeOf(name).y())
                                    .arg(placeOf(name).width())
                                    .arg(placeOf(name).height())));
    }

    void clientAreaHasTheDesignSize()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Velorin"));
        QVERIFY(!window->windowIcon().isNull());
        // Retried, because the client area reaches its size only once the window system has shown
        // the window.
        QTRY_COMPARE(client()->size(), MainWindow::DesignClientSize);
    }

    void captionsAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("info menu") << "dataEntryMenu"
                                   << "Bilgi Girişi";
        QTest::newRow("title") << "titleMenuAction"
                               << "Başlık";
        QTest::newRow("times") << "timetableMenuAction"
                               << "Saat Girişi";
        QTest::newRow("exit") << "exitMenuAction"
                              << "Çıkış";
        // The trailing blank is part of the caption and must stay.
        QTest::newRow("music menu, trailing blank") << "musicMenu"
                                                    << "Müzikler ";
        QTest::newRow("bell sounds") << "bellSoundsMenuAction"
                                     << "Müzik Seçimi";
        QTest::newRow("break music") << "breakMusicMenuAction"
                                     << "Teneffüs Müzik Seçimi";
        QTest::newRow("settings menu") << "settingsMenu"
                                       << "Ayarlar";
        QTest::newRow("autostart") << "autostartMenuAction"
                                   << "Sistem Açılışında Program Çalışsın";
        QTest::newRow("start hidden") << "startHiddenMenuAction"
                                      << "İlk Açılışta Program Sistem Tepsisinde Çalışsın";
        QTest::newRow("shortcuts") << "shortcutsMenuAction"
                                   << "Masaüstüne ve Başlata Kısayol Ekle";
        QTest::newRow("about") << "aboutMenuAction"
                               << "Hakkında";
        QTest::newRow("pop-up times") << "timetablePopupAction"
                                      << "Saat Girişi";
        QTest::newRow("pop-up bell sounds") << "bellSoundsPopupAction"
                                            << "Müzik Seç";
        QTest::newRow("pop-up break music") << "breakMusicPopupAction"
                                            << "Teneffüs İçin Müzik Seç";
        // The ampersand marks each entry's mnemonic letter and is compared as written.
        QTest::newRow("cut") << "cutAction"
                             << "Ke&s";
        QTest::newRow("copy") << "copyAction"
                              << "&Kopyala";
        QTest::newRow("paste") << "pasteAction"
                               << "&Yapıştır";
        QTest::newRow("select all") << "selectAllAction"
                                    << "Hepsini &Seç";
    }
    void captionsAsWritten()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        auto *action = find<QAction>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
    }

    void leftColumnCaptions()
    {
        QCOMPARE(find<QAbstractButton>("broadcastStopCheckBox")->text(),
                 QStringLiteral("Yayını Durdur"));
        QCOMPARE(find<QLabel>("anthemBoxCaption")->text(), QStringLiteral("İstiklal Marşı"));
        // The leading and inner runs of spaces are part of the caption, which places two words
        // over two buttons.
        QCOMPARE(find<QLabel>("silenceBoxCaption")->text(),
                 QStringLiteral("       Saygı Duruşu        İstiklal Marşı"));
        QCOMPARE(find<QLabel>("sirenBoxCaption")->text(), QStringLiteral("Siren"));
        QCOMPARE(find<QAbstractButton>("ceremonyResumeButton")->text(),
                 QStringLiteral("Devam Ettir"));
        // All three finish buttons share one caption.
        for (const char *finish :
             {"anthemFinishButton", "silenceFinishButton", "sirenFinishButton"})
            QCOMPARE(find<QAbstractButton>(QString::fromLatin1(finish))->text(),
                     QStringLiteral("Bitir"));
        QCOMPARE(find<QLabel>("breakMusicStripLabel")->text(),
                 QStringLiteral("TENEFFÜS MÜZİK SEÇİMİ"));
    }

    void menuPictures()
    {
        // Both the menu-bar entries and the pop-up entries carry pictures.
        for (const char *name :
             {"titleMenuAction", "timetableMenuAction", "exitMenuAction", "bellSoundsMenuAction",
              "breakMusicMenuAction", "timetablePopupAction", "bellSoundsPopupAction",
              "breakMusicPopupAction"})
            QVERIFY2(!find<QAction>(QString::fromLatin1(name))->icon().isNull(), name);
    }

    void startsWithTheMainPage()
    {
        // Only the bell-test panel and the banner are up at start; every page and the other panels
        // are hidden.
        QVERIFY(window->isVisible());
        for (const char *page : {"timetablePage", "bellSoundsPage", "breakMusicPage", "titlePage",
                                 "broadcastNoticePanel", "ceremonyPanel"})
            QVERIFY2(find(QString::fromLatin1(page))->isHidden(), page);
        QVERIFY(find("bellTestPanel")->isVisible());
        QVERIFY(find("titleBannerLabel")->isVisible());
    }

    void stackedAsLaidOut()
    {
        // Sibling order from bottom to top under the client area; the break-music page is above
        // even the clock.
        const QStringList bottomToTop{
            "bellSoundsPage", "timetablePage", "broadcastNoticePanel",  "ceremonyPanel",
            "bellTestPanel",  "titlePage",     "broadcastStopCheckBox", "mainVolumeSlider",
            "digitalClock",   "breakMusicPage"};
        // Each adjacent pair is checked, so one misplaced widget names itself in the failure
        // message.
        for (int i = 1; i < bottomToTop.size(); ++i)
            QVERIFY2(stackIndex(find(bottomToTop[i - 1])) < stackIndex(find(bottomToTop[i])),
                     qPrintable(bottomToTop[i]));
        // What is drawn on the window lies below every page and panel.
        for (const char *drawn :
             {"titleBannerLabel", "dayLabel", "anthemStartButton", "silenceBoxCaption"})
            QVERIFY(stackIndex(find(QString::fromLatin1(drawn))) <
                    stackIndex(find("bellSoundsPage")));
    }

    void menuEntryOpensAPageOnTop()
    {
        // Opening one page hides the page shown before it.
        find<QAction>("bellSoundsMenuAction")->trigger();
        QVERIFY(find("bellSoundsPage")->isVisible());
        find<QAction>("timetableMenuAction")->trigger();
        QWidget *schedule = find("timetablePage");
        QVERIFY(schedule->isVisible());
        QVERIFY(find("bellSoundsPage")->isHidden());
        // On top of everything, the clock and the break-music page included.
        QCOMPARE(stackIndex(schedule),
                 int(client()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size()) - 1);
        // The strip's own close button hides the page again.
        find<QAbstractButton>("timetableStripCloseButton")->click();
        QVERIFY(schedule->isHidden());
    }

    void captionPanelClosesAndDragsWithinTheWindow()
    {
        find<QAction>("breakMusicMenuAction")->trigger();
        auto *page = find("breakMusicPage");
        QVERIFY(page->isVisible());
        // The strip is the label's parent, and pressing on it starts the drag.
        QWidget *strip = find<QLabel>("breakMusicStripLabel")->parentWidget();
        const QPoint grab(strip->width() / 2, strip->height() / 2);
        // A press, a move of 40 left and 60 up, and a release at the same point make the drag.
        QTest::mousePress(strip, Qt::LeftButton, {}, grab);
        QTest::mouseMove(strip, grab + QPoint(-40, -60));
        QTest::mouseRelease(strip, Qt::LeftButton, {}, grab + QPoint(-40, -60));
        // Held within the window: it cannot go past the left edge.
        QCOMPARE(page->pos(), QPoint(0, 68));

        // Closing and reopening from the pop-up keeps the place the drag left it at, not a fresh
        // start place.
        find<QAbstractButton>("breakMusicStripCloseButton")->click();
        QVERIFY(page->isHidden());
        find<QAction>("breakMusicPopupAction")->trigger();
        QCOMPARE(page->pos(), QPoint(0, 68));
    }

    void rightClickOpensTheRightMenu()
    {
        // The window's two menus, each checked for which one a right click on a given control
        // opens.
        QMenu *popup = window->popupMenu();
        QMenu *edit = window->editMenu();
        // A right click on the main panel opens the pop-up menu.
        rightClick(find("bellTestPanel"));
        QVERIFY(popup->isVisible());
        popup->hide();

        find<QAction>("timetableMenuAction")->trigger();
        // On a page the edit menu opens instead, and the pop-up menu stays closed.
        rightClick(find("timetablePage"));
        QVERIFY(edit->isVisible());
        QVERIFY(!popup->isVisible());
        edit->hide();

        // A text field keeps its own menu.
        auto *field = new QLineEdit(find("timetablePage"));
        field->setGeometry(100, 100, 80, 24);
        field->show();
        // A line edit answers the event with its own menu, so neither window menu opens.
        rightClick(field);
        QVERIFY(!edit->isVisible());
        QVERIFY(!popup->isVisible());
    }

    void popUpMenuStaysUsableWhileTheMenuBarIsLocked()
    {
        const QStringList menus{"dataEntryMenu", "musicMenu", "settingsMenu"};
        // Locked twice and unlocked once, yet every menu comes back enabled, so locks are not
        // counted.
        window->menus().disableMainMenu();
        window->menus().disableMainMenu();
        for (const QString &menu : menus)
            QVERIFY2(!find<QAction>(menu)->isEnabled(), qPrintable(menu));
        // The pop-up menu's entries stay enabled while the bar is locked and still open their
        // pages.
        for (QAction *entry : window->popupMenu()->actions())
            QVERIFY(entry->isEnabled());
        find<QAction>("timetablePopupAction")->trigger();
        QVERIFY(find("timetablePage")->isVisible());

        window->menus().enableMainMenu();
        for (const QString &menu : menus)
            QVERIFY2(find<QAction>(menu)->isEnabled(), qPrintable(menu));
    }

    void editMenuOffersWhatItCanDo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("offered"); // X cut, C copy, V paste, A select all
        // An empty field with an empty clipboard offers nothing at all.
        QTest::newRow("empty field, empty clipboard") << "" << false << false << ""
                                                      << "";
        QTest::newRow("empty field, text to paste") << "" << false << false << "08:30"
                                                    << "V";
        // Without a selection there is nothing to cut or copy, and an empty clipboard leaves
        // nothing to paste.
        QTest::newRow("text, nothing selected") << "07:50" << false << false << ""
                                                << "A";
        QTest::newRow("text selected") << "07:50" << true << false << "x"
                                       << "XCVA";
        // A read-only field can still copy and select all, but cut and paste are not offered even
        // with text on the clipboard.
        QTest::newRow("read-only, text selected") << "okul.mp3" << true << true << "x"
                                                  << "CA";
    }
    void editMenuOffersWhatItCanDo()
    {
        QFETCH(QString, text);
        QFETCH(bool, selected);
        QFETCH(bool, readOnly);
        QFETCH(QString, clipboard);
        QFETCH(QString, offered);
        find<QAction>("timetableMenuAction")->trigger();
        // The window must be active for the new field to take focus.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *field = new QLineEdit(text, find("timetablePage"));
        field->setReadOnly(readOnly);
        field->show();
        field->setFocus();
        // Focus arrives through the event loop, so the check retries.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        if (selected)
            field->selectAll();
        else
            field->deselect();
        QApplication::clipboard()->setText(clipboard);

        EditMenu *menu = window->editMenu();
        // The entries' enabled states are worked out again from the focused field and the
        // clipboard.
        menu->updateEntries();
        QString actual;
        if (menu->cutAction()->isEnabled())
            actual += QLatin1Char('X');
        if (menu->copyAction()->isEnabled())
            actual += QLatin1Char('C');
        if (menu->pasteAction()->isEnabled())
            actual += QLatin1Char('V');
        if (menu->selectAllAction()->isEnabled())
            actual += QLatin1Char('A');
        QCOMPARE(actual, offered);
    }

    void editMenuActsOnTheFocusedField()
    {
        find<QAction>("titleMenuAction")->trigger();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *field = new QLineEdit(QStringLiteral("Okul"), find("titlePage"));
        field->show();
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        EditMenu *menu = window->editMenu();

        // Select all, copy, cut, then paste twice: the field ends as the copied text twice over.
        menu->selectAllAction()->trigger();
        QCOMPARE(field->selectedText(), QStringLiteral("Okul"));
        menu->copyAction()->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Okul"));
        menu->cutAction()->trigger();
        QCOMPARE(field->text(), QString());
        menu->pasteAction()->trigger();
        menu->pasteAction()->trigger();
        QCOMPARE(field->text(), QStringLiteral("OkulOkul"));

        // The shortcuts, from a control that is not a text field, reach
        // nothing and change nothing.
        find("mainVolumeSlider")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), find("mainVolumeSlider"));
        // Ctrl+X on the slider leaves the field's text as it was.
        QTest::keyClick(find("mainVolumeSlider"), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(field->text(), QStringLiteral("OkulOkul"));
    }

    void doublingTheWindowDoublesEveryControl()
    {
        // The window must be exposed before a resize can take effect.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The hidden pages too.
        const QList<QWidget *> widgets = scaledWidgets(client());
        // More than forty controls shows that the walk reached the hidden pages as well.
        QVERIFY(widgets.size() > 40);
        QHash<QWidget *, QRect> before;
        for (QWidget *w : widgets)
            before.insert(w, w->geometry());

        const QSize size = window->size();
        window->resize(size * 2);
        QTRY_COMPARE(window->size(), size * 2);
        for (QWidget *w : widgets) {
            const QRect b = before.value(w);
            // Exact doubling, with no tolerance, unlike the laid-out controls inside the panels.
            QCOMPARE(w->geometry(), QRect(b.x() * 2, b.y() * 2, b.width() * 2, b.height() * 2));
        }
    }

    void resizingStepByStepAndBackRestoresTheLayout()
    {
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QList<QWidget *> widgets = scaledWidgets(client());
        QHash<QWidget *, QRect> before;
        for (QWidget *w : widgets)
            before.insert(w, w->geometry());

        // A slow drag of the corner: out, in past the start, and back, in
        // steps of different sizes.
        const QSize size = window->size();
        QList<QSize> path;
        // 25 steps out by 7 by 3 reach 175 by 75 over the start size.
        for (int step = 1; step <= 25; ++step)
            path << size + QSize(step * 7, step * 3);
        // 45 steps back by 5 by 2 end at 50 by 15 under the start size.
        for (int step = 1; step <= 45; ++step)
            path << size + QSize(175 - step * 5, 75 - step * 2);
        // 16 steps of 3 by 1 end at 2 narrower and 1 taller, and the last step returns to the
        // start size.
        for (int step = 1; step <= 16; ++step)
            path << size + QSize(-50 + step * 3, -15 + step);
        path << size;
        for (const QSize &next : path) {
            window->resize(next);
            QTRY_COMPARE(window->size(), next);
        }
        // After 87 resizes every control must stand exactly where it began, so no rounding may
        // build up from step to step.
        for (QWidget *w : widgets)
            QCOMPARE(w->geometry(), before.value(w));
    }

    // The clock turns as each whole second of the wall clock does.
    void clockShowsTheInjectedTime()
    {
        auto *clock = find<QLabel>("digitalClock");
        // The fixture's injected time at start.
        QCOMPARE(clock->text(), QStringLiteral("09:05:07"));
        // 999 ms later the text is unchanged; one more millisecond turns it to the next second.
        f->clock.advance(999);
        QCOMPARE(clock->text(), QStringLiteral("09:05:07"));
        f->clock.advance(1);
        QCOMPARE(clock->text(), QStringLiteral("09:05:08"));
        // Moving the clock does not redraw the label at once; it waits for the next whole second,
        // 500 ms on.
        f->clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 500)));
        f->clock.advance(499);
        QCOMPARE(clock->text(), QStringLiteral("09:05:08")); // not before the second turns
        f->clock.advance(1);
        // Past midnight the text wraps to all zeros.
        QCOMPARE(clock->text(), QStringLiteral("00:00:00"));
    }

    // Hidden in the tray, the clock wakes nobody; shown again, it tells the
    // time at once and turns with the seconds.
    void clockTicksOnlyWhileSeen()
    {
        auto *clock = window->findChild<DigitalClock *>(QStringLiteral("digitalClock"));
        QVERIFY(clock);
        // Ticking while the window is shown, stopped once it is hidden.
        QVERIFY(clock->isTicking());
        window->hide();
        QVERIFY(!clock->isTicking());
        f->clock.advance(5000);
        // Five seconds pass hidden and the text stays where it stopped.
        QCOMPARE(clock->text(), QStringLiteral("09:05:07"));
        window->show();
        QVERIFY(clock->isTicking());
        // On showing, the label catches up at once: 09:05:07 plus the five hidden seconds.
        QCOMPARE(clock->text(), QStringLiteral("09:05:12"));
        f->clock.advance(1000);
        QCOMPARE(clock->text(), QStringLiteral("09:05:13"));
    }

    // The left column's day: today's name from the start-up load, and the
    // new day's as soon as the clock has read it.
    void dayLabelShowsToday()
    {
        auto *day = find<QLabel>("dayLabel");
        // Today's name from the start-up load.
        QCOMPARE(day->text(), QStringLiteral("Salı"));
        // One second before midnight, then a whole second on, moves the clock into the next day,
        // whose name the label shows.
        f->clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)));
        f->clock.advance(1000);
        QCOMPARE(day->text(), QStringLiteral("Çarşamba"));
    }

    // The "Ayarlar" entries reach the desktop where the program knows its
    // folders; the check mark follows what was done.
    void settingsEntriesActOnTheDesktop()
    {
        // The window goes first so the fresh start builds a new one that uses the replaced desktop
        // folders.
        window.reset();
        f->desktopFolders =
            std::make_unique<FakeDesktopFolders>(f->folder.file(QStringLiteral("masaustu")));
        start();
        f->messages.notices.clear();
        auto *autostart = find<QAction>("autostartMenuAction");
        QVERIFY(!autostart->isChecked());
        autostart->trigger();
        QVERIFY(autostart->isChecked());
        // Turning autostart on writes the desktop file into the autostart folder and sends one
        // notice.
        QVERIFY(QFile::exists(f->desktopFolders->autostart + "/Velorin.desktop"));
        QCOMPARE(f->messages.notices.takeLast(),
                 QStringLiteral("Velorin bilgisayar açılışında çalışacak. "));

        // Not written, not marked: the entry goes back to what is stored.
        autostart->trigger();
        QVERIFY(!autostart->isChecked());
        // With autostart pointed at a folder path the test never makes and the user folder
        // cleared, turning it on fails: the mark stays off and one error is reported.
        f->desktopFolders->autostart = f->folder.file(QStringLiteral("yok/autostart"));
        f->desktopFolders->userAutostart.clear();
        autostart->trigger();
        QVERIFY(!autostart->isChecked());
        QCOMPARE(f->messages.errors.size(), 1);

        // The shortcuts entry writes its file into the desktop folder.
        find<QAction>("shortcutsMenuAction")->trigger();
        QVERIFY(QFile::exists(f->desktopFolders->desktop + "/velorin.desktop"));
        find<QAction>("aboutMenuAction")->trigger();
        QVERIFY(f->messages.notices.last().contains(QStringLiteral("Velorin")));
    }

    void closeButtonHidesAndTheProgramRunsOn()
    {
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        // The close is refused, yet the window is hidden.
        QVERIFY(window->close() == false);
        QVERIFY(window->isHidden());
        // No last-window-closed signal is sent, so the program does not end.
        QCOMPARE(lastClosed.count(), 0);
        // The bells' clock tick runs on; the window's clock, which nobody
        // sees now, rests until the window is shown.
        QVERIFY(f->shell->clockTick().isClockTickEnabled());
        // 2.7 seconds later the window's clock is still at rest, and no notice has been raised.
        f->clock.advance(2700);
        QVERIFY(!window->findChild<DigitalClock *>(QStringLiteral("digitalClock"))->isTicking());
        QVERIFY(f->messages.notices.isEmpty());
    }

    void closeButtonMinimisesWithoutANotificationArea()
    {
        // With no notification area, close minimises the window instead of hiding it; QTRY waits
        // for the window system.
        tray->available = false;
        window->close();
        QVERIFY(window->isVisible());
        QTRY_VERIFY(window->isMinimized());
    }
};

QTEST_MAIN(TestWindow)
#include "TestWindow.moc"
