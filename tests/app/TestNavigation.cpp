#include "ProgramFixture.h"

#include <QSignalSpy>
#include <QTest>

// Which page is shown, as the control model keeps it: the page commands,
// the title editor, the menu bar's lock and the start-hidden setting.
class TestNavigation : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFixture> f;
    QStringList log;

    ControlModel &controls() { return f->shell->controls(); }
    void setVisible(const QString &assignments)
    {
        for (const QString &a : assignments.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList parts = a.split(QLatin1Char('='));
            controls().setVisible(controls().control(parts[0]), parts[1] == QLatin1String("1"));
        }
    }
    QStringList shownLargePages()
    {
        QStringList shown;
        for (const char *page : {"timetablePage", "bellSoundsPage", "breakMusicPage"})
            if (controls().isVisible(controls().control(QString::fromLatin1(page))))
                shown << QString::fromLatin1(page);
        return shown;
    }

private slots:
    void init()
    {
        f = std::make_unique<ProgramFixture>();
        log.clear();
    }
    void cleanup() { f.reset(); }

    void regionsAsLaidOutAndAfterStart_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("laidOut");
        QTest::addColumn<bool>("afterStart");
        QTest::newRow("schedule page") << "timetablePage" << true << false;
        QTest::newRow("bell sound page") << "bellSoundsPage" << true << false;
        QTest::newRow("break-music page") << "breakMusicPage" << true << false;
        QTest::newRow("title editor") << "titlePage" << true << false;
        QTest::newRow("bell-test panel") << "bellTestPanel" << true << true;
        QTest::newRow("banner") << "titleBannerLabel" << true << true;
    }
    void regionsAsLaidOutAndAfterStart()
    {
        QFETCH(QString, control);
        QFETCH(bool, laidOut);
        QFETCH(bool, afterStart);
        Shell &shell = f->create();
        shell.prepareStartup();
        QCOMPARE(shell.controls().isVisible(shell.controls().control(control)), laidOut);
        shell.runStartupLoad();
        QCOMPARE(shell.controls().isVisible(shell.controls().control(control)), afterStart);
    }

    // Every flag a command sets, in order, starting from the opposite state
    // so that each step shows. "load day" is the schedule page's own load,
    // "stop music" the break music's stop.
    void commandSetsFlagsInOrder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("expected");
        const QString schedule =
            QStringLiteral("timetablePage=0,bellSoundsPage=1,breakMusicPage=1");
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

        const QString breakMusic =
            QStringLiteral("timetablePage=1,bellSoundsPage=1,breakMusicPage=0");
        const QString openBreakMusic = QStringLiteral(
            "hide timetablePage;hide bellSoundsPage;show breakMusicPage;raise breakMusicPage");
        QTest::newRow("menu Teneffüs Müzik Seçimi")
            << "breakMusicMenuAction" << breakMusic << openBreakMusic;
        QTest::newRow("pop-up Teneffüs İçin Müzik Seç")
            << "breakMusicPopupAction" << breakMusic << openBreakMusic;
        QTest::newRow("Sayfaya Git does not raise")
            << "goToBreakMusicButton" << breakMusic
            << "hide timetablePage;hide bellSoundsPage;show breakMusicPage";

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
        QTest::newRow("Başlık") << "titleMenuAction"
                                << "titlePage=0,titleBannerLabel=1"
                                << "show titlePage";
        QTest::newRow("title editor close button") << "titleStripCloseButton"
                                                   << "titlePage=1,titleBannerLabel=0"
                                                   << "hide titlePage;show titleBannerLabel";
    }
    void commandSetsFlagsInOrder()
    {
        QFETCH(QString, command);
        QFETCH(QString, before);
        QFETCH(QString, expected);
        Shell &shell = f->start();
        f->messages.errors.clear();
        setVisible(before);
        shell.pages().setTimetableOpened([this] { log << QStringLiteral("load day"); });
        connect(&controls(), &ControlModel::stateChanged, this, [this](const QString &name) {
            log << (controls().isVisible(controls().control(name)) ? QStringLiteral("show ")
                                                                   : QStringLiteral("hide ")) +
                       name;
        });
        connect(&controls(), &ControlModel::raised, this,
                [this](const QString &name) { log << QStringLiteral("raise ") + name; });

        controls().userClick(controls().control(command));

        QCOMPARE(log.join(QLatin1Char(';')), expected);
        QVERIFY(f->messages.errors.isEmpty());
    }

    void atMostOneLargePageIsOpen()
    {
        f->start();
        const QList<QPair<QString, QString>> openers{
            {"timetableMenuAction", "timetablePage"},   {"timetablePopupAction", "timetablePage"},
            {"bellSoundsMenuAction", "bellSoundsPage"}, {"bellSoundsPopupAction", "bellSoundsPage"},
            {"breakMusicMenuAction", "breakMusicPage"}, {"breakMusicPopupAction", "breakMusicPage"},
            {"goToBreakMusicButton", "breakMusicPage"}};
        for (const auto &[first, firstPage] : openers) {
            for (const auto &[second, secondPage] : openers) {
                controls().userClick(controls().control(first));
                QCOMPARE(shownLargePages(), QStringList{firstPage});
                controls().userClick(controls().control(second));
                QCOMPARE(shownLargePages(), QStringList{secondPage});
            }
        }
        // Closing a page leaves the main page.
        controls().userClick(controls().control(QStringLiteral("breakMusicCloseButton")));
        QVERIFY(shownLargePages().isEmpty());
    }

    void titleEditorIsIndependentOfThePages()
    {
        f->start();
        controls().userClick(controls().control(QStringLiteral("timetableMenuAction")));
        controls().userClick(controls().control(QStringLiteral("titleMenuAction")));
        QVERIFY(controls().isVisible(controls().control(QStringLiteral("titlePage"))));
        QCOMPARE(shownLargePages(), QStringList{"timetablePage"});

        // Switching pages leaves the editor open; closing it leaves the page.
        controls().userClick(controls().control(QStringLiteral("bellSoundsMenuAction")));
        QVERIFY(controls().isVisible(controls().control(QStringLiteral("titlePage"))));
        const QString banner =
            controls().text(controls().control(QStringLiteral("titleBannerLabel")));
        controls().userClick(controls().control(QStringLiteral("titleStripCloseButton")));
        QVERIFY(!controls().isVisible(controls().control(QStringLiteral("titlePage"))));
        QCOMPARE(shownLargePages(), QStringList{"bellSoundsPage"});
        QVERIFY(controls().isVisible(controls().control(QStringLiteral("titleBannerLabel"))));
        // The banner keeps its text when the editor is closed.
        QCOMPARE(controls().text(controls().control(QStringLiteral("titleBannerLabel"))), banner);
    }

    void oneEnableOpensTheMenusAfterAnyNumberOfDisables()
    {
        Shell &shell = f->start();
        const QStringList menus{"dataEntryMenu", "musicMenu", "settingsMenu"};
        shell.pages().disableMainMenu();
        shell.pages().disableMainMenu();
        for (const QString &menu : menus)
            QVERIFY2(!controls().isEnabled(controls().control(menu)), qPrintable(menu));

        // The window's pop-up menu stays usable meanwhile.
        for (const char *entry :
             {"timetablePopupAction", "bellSoundsPopupAction", "breakMusicPopupAction"})
            QVERIFY(controls().isEnabled(controls().control(QString::fromLatin1(entry))));
        controls().userClick(controls().control(QStringLiteral("timetablePopupAction")));
        QCOMPARE(shownLargePages(), QStringList{"timetablePage"});

        shell.pages().enableMainMenu();
        for (const QString &menu : menus)
            QVERIFY2(controls().isEnabled(controls().control(menu)), qPrintable(menu));
    }

    void startHiddenSettingToggles_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("afterFirst");
        QTest::addColumn<QString>("afterSecond");
        QTest::newRow("off") << "False"
                             << "True"
                             << "False";
        QTest::newRow("on") << "True"
                            << "False"
                            << "True";
        QTest::newRow("other case counts as off") << "true"
                                                  << "True"
                                                  << "False";
        QTest::newRow("empty counts as off") << ""
                                             << "True"
                                             << "False";
    }
    void startHiddenSettingToggles()
    {
        QFETCH(QString, stored);
        QFETCH(QString, afterFirst);
        QFETCH(QString, afterSecond);
        const QString entry = QStringLiteral("startHiddenMenuAction");
        const QString messageA =
            QStringLiteral("Velorin açılışta görünmeyecek.\nSistem Tepsisinde ( Saatin Yanında ) "
                           "arkaplanda çalışacak ");
        const QString messageB = QStringLiteral(
            "Velorin ilk açılışta görünecek.\nkapat tuşuyla beraber Sistem Tepsisinde ( Saatin "
            "Yanında ) arkaplanda çalışacak ");
        QVERIFY(f->setting(QStringLiteral("systray"), stored));
        Shell &shell = f->start();
        f->messages.errors.clear();
        QCOMPARE(controls().isChecked(controls().control(entry)), stored == QLatin1String("True"));
        QCOMPARE(shell.startHidden(), stored == QLatin1String("True"));

        for (const QString &expected : {afterFirst, afterSecond}) {
            controls().userToggle(controls().control(entry));
            QCOMPARE(shell.store().setting(QStringLiteral("systray")), expected);
            QCOMPARE(controls().isChecked(controls().control(entry)),
                     expected == QLatin1String("True"));
            QCOMPARE(f->messages.notices.takeLast(),
                     expected == QLatin1String("True") ? messageA : messageB);
            // The running program is not hidden or shown by the setting.
            QCOMPARE(shell.startHidden(), stored == QLatin1String("True"));
        }
        QVERIFY(f->messages.errors.isEmpty());

        // The next start follows what was stored last.
        controls().userToggle(controls().control(entry));
        f->messages.notices.clear();
        Shell &next = f->start();
        QCOMPARE(next.startHidden(), afterFirst == QLatin1String("True"));
        QCOMPARE(next.controls().isChecked(next.controls().control(entry)),
                 afterFirst == QLatin1String("True"));
    }

    void exitEntryAsksToEndTheProgram()
    {
        Shell &shell = f->start();
        QSignalSpy exit(&shell.pages(), &PageNavigator::exitRequested);
        controls().userClick(controls().control(QStringLiteral("exitMenuAction")));
        QCOMPARE(exit.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestNavigation)
#include "TestNavigation.moc"
