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
            controls().setVisible(parts[0], parts[1] == QLatin1String("1"));
        }
    }
    QStringList shownLargePages()
    {
        QStringList shown;
        for (const char *page : {"Panel1", "JvCaptionPanel1", "JvCaptionPanel2"})
            if (controls().isVisible(QString::fromLatin1(page)))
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
        QTest::newRow("schedule page") << "Panel1" << true << false;
        QTest::newRow("bell sound page") << "JvCaptionPanel1" << true << false;
        QTest::newRow("break-music page") << "JvCaptionPanel2" << true << false;
        QTest::newRow("title editor") << "Panel10" << true << false;
        QTest::newRow("broadcast notice") << "Panel2" << true << false;
        QTest::newRow("ceremony panel") << "Panel4" << false << false;
        QTest::newRow("bell-test panel") << "Panel3" << true << true;
        QTest::newRow("banner") << "Label1" << true << true;
        QTest::newRow("today's row holder") << "Panel5" << false << false;
        QTest::newRow("break switch holder") << "Panel6" << false << false;
    }
    void regionsAsLaidOutAndAfterStart()
    {
        QFETCH(QString, control);
        QFETCH(bool, laidOut);
        QFETCH(bool, afterStart);
        Shell &shell = f->create();
        shell.formCreate();
        QCOMPARE(shell.controls().isVisible(control), laidOut);
        shell.formActivate();
        QCOMPARE(shell.controls().isVisible(control), afterStart);
    }

    // Every flag a command sets, in order, starting from the opposite state
    // so that each step shows. "load day" is the schedule page's own load,
    // "stop music" the break music's stop.
    void commandSetsFlagsInOrder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("expected");
        const QString schedule = QStringLiteral("Panel1=0,JvCaptionPanel1=1,JvCaptionPanel2=1");
        const QString openSchedule = QStringLiteral(
            "show Panel1;raise Panel1;hide JvCaptionPanel1;hide JvCaptionPanel2;load day");
        QTest::newRow("menu Saat Girişi") << "SaatGirii1" << schedule << openSchedule;
        QTest::newRow("pop-up Saat Girişi") << "SaatGirii2" << schedule << openSchedule;

        const QString bellSound = QStringLiteral("Panel1=1,JvCaptionPanel1=0,JvCaptionPanel2=1");
        const QString openBellSound = QStringLiteral(
            "hide Panel1;show JvCaptionPanel1;raise JvCaptionPanel1;hide JvCaptionPanel2");
        QTest::newRow("menu Müzik Seçimi") << "MzikSeimi1" << bellSound << openBellSound;
        QTest::newRow("pop-up Müzik Seç") << "MzikSe1" << bellSound << openBellSound;

        const QString breakMusic = QStringLiteral("Panel1=1,JvCaptionPanel1=1,JvCaptionPanel2=0");
        const QString openBreakMusic = QStringLiteral(
            "hide Panel1;hide JvCaptionPanel1;show JvCaptionPanel2;raise JvCaptionPanel2");
        QTest::newRow("menu Teneffüs Müzik Seçimi")
            << "eneffsMzikSeimi1" << breakMusic << openBreakMusic;
        QTest::newRow("pop-up Teneffüs İçin Müzik Seç")
            << "eneffsiinmzikse1" << breakMusic << openBreakMusic;
        QTest::newRow("Sayfaya Git does not raise")
            << "JvXPButton25" << breakMusic
            << "hide Panel1;hide JvCaptionPanel1;show JvCaptionPanel2";

        const QString allOpen =
            QStringLiteral("Panel1=1,JvCaptionPanel1=1,JvCaptionPanel2=1,Panel10=1");
        QTest::newRow("schedule close button") << "JvXPToolButton1" << allOpen << "hide Panel1";
        QTest::newRow("ANASAYFAYA DÖN") << "JvXPButton4" << allOpen << "hide Panel1";
        QTest::newRow("bell sound caption close")
            << "JvCaptionPanel1Button" << allOpen << "hide JvCaptionPanel1";
        QTest::newRow("bell sound Sayfayı Kapat")
            << "JvXPButton13" << allOpen << "hide JvCaptionPanel1";
        QTest::newRow("break-music caption close")
            << "JvCaptionPanel2Button" << allOpen << "hide JvCaptionPanel2";
        QTest::newRow("break-music Sayfayı Kapat")
            << "JvXPButton21" << allOpen << "hide JvCaptionPanel2";
        QTest::newRow("Müziği Durdur Sayfayı Kapat")
            << "JvXPButton31" << allOpen << "stop music;hide JvCaptionPanel2";
        QTest::newRow("Başlık") << "Balk1"
                                << "Panel10=0,Label1=1"
                                << "show Panel10";
        QTest::newRow("title editor close button") << "JvXPToolButton2"
                                                   << "Panel10=1,Label1=0"
                                                   << "hide Panel10;show Label1";
    }
    void commandSetsFlagsInOrder()
    {
        QFETCH(QString, command);
        QFETCH(QString, before);
        QFETCH(QString, expected);
        Shell &shell = f->start();
        f->messages.errors.clear();
        setVisible(before);
        shell.pages().setScheduleOpened([this] { log << QStringLiteral("load day"); });
        shell.pages().setStopBreakMusic([this] { log << QStringLiteral("stop music"); });
        connect(&controls(), &ControlModel::stateChanged, this, [this](const QString &name) {
            log << (controls().isVisible(name) ? QStringLiteral("show ")
                                               : QStringLiteral("hide ")) +
                       name;
        });
        connect(&controls(), &ControlModel::raised, this,
                [this](const QString &name) { log << QStringLiteral("raise ") + name; });

        controls().userClick(command);

        QCOMPARE(log.join(QLatin1Char(';')), expected);
        QVERIFY(f->messages.errors.isEmpty());
    }

    void atMostOneLargePageIsOpen()
    {
        f->start();
        const QList<QPair<QString, QString>> openers{{"SaatGirii1", "Panel1"},
                                                     {"SaatGirii2", "Panel1"},
                                                     {"MzikSeimi1", "JvCaptionPanel1"},
                                                     {"MzikSe1", "JvCaptionPanel1"},
                                                     {"eneffsMzikSeimi1", "JvCaptionPanel2"},
                                                     {"eneffsiinmzikse1", "JvCaptionPanel2"},
                                                     {"JvXPButton25", "JvCaptionPanel2"}};
        for (const auto &[first, firstPage] : openers) {
            for (const auto &[second, secondPage] : openers) {
                controls().userClick(first);
                QCOMPARE(shownLargePages(), QStringList{firstPage});
                controls().userClick(second);
                QCOMPARE(shownLargePages(), QStringList{secondPage});
            }
        }
        // Closing a page leaves the main page.
        controls().userClick(QStringLiteral("JvXPButton21"));
        QVERIFY(shownLargePages().isEmpty());
    }

    void titleEditorIsIndependentOfThePages()
    {
        f->start();
        controls().userClick(QStringLiteral("SaatGirii1"));
        controls().userClick(QStringLiteral("Balk1"));
        QVERIFY(controls().isVisible(QStringLiteral("Panel10")));
        QCOMPARE(shownLargePages(), QStringList{"Panel1"});

        // Switching pages leaves the editor open; closing it leaves the page.
        controls().userClick(QStringLiteral("MzikSeimi1"));
        QVERIFY(controls().isVisible(QStringLiteral("Panel10")));
        const QString banner = controls().text(QStringLiteral("Label1"));
        controls().userClick(QStringLiteral("JvXPToolButton2"));
        QVERIFY(!controls().isVisible(QStringLiteral("Panel10")));
        QCOMPARE(shownLargePages(), QStringList{"JvCaptionPanel1"});
        QVERIFY(controls().isVisible(QStringLiteral("Label1")));
        // The banner keeps its text when the editor is closed.
        QCOMPARE(controls().text(QStringLiteral("Label1")), banner);
    }

    void oneEnableOpensTheMenusAfterAnyNumberOfDisables()
    {
        Shell &shell = f->start();
        const QStringList menus{"BilgiGirii1", "Mzikler1", "Ayarlar1"};
        shell.pages().DisableMainMenu();
        shell.pages().DisableMainMenu();
        for (const QString &menu : menus)
            QVERIFY2(!controls().isEnabled(menu), qPrintable(menu));

        // The window's pop-up menu stays usable meanwhile.
        for (const char *entry : {"SaatGirii2", "MzikSe1", "eneffsiinmzikse1"})
            QVERIFY(controls().isEnabled(QString::fromLatin1(entry)));
        controls().userClick(QStringLiteral("SaatGirii2"));
        QCOMPARE(shownLargePages(), QStringList{"Panel1"});

        shell.pages().EnableMainMenu();
        for (const QString &menu : menus)
            QVERIFY2(controls().isEnabled(menu), qPrintable(menu));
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
        const QString entry = QStringLiteral("lkAltaProgramSistemTraydeSaatinYanndaalsn1");
        const QString messageA =
            QStringLiteral("Velorin açılışta görünmeyecek.\nSistem Tepsisinde ( Saatin Yanında ) "
                           "arkaplanda çalışacak ");
        const QString messageB = QStringLiteral(
            "Velorin ilk açılışta görünecek.\nkapat tuşuyla beraber Sistem Tepsisinde ( Saatin "
            "Yanında ) arkaplanda çalışacak ");
        QVERIFY(f->setting(QStringLiteral("systray"), stored));
        Shell &shell = f->start();
        f->messages.errors.clear();
        QCOMPARE(controls().isChecked(entry), stored == QLatin1String("True"));
        QCOMPARE(shell.startHidden(), stored == QLatin1String("True"));

        for (const QString &expected : {afterFirst, afterSecond}) {
            controls().userToggle(entry);
            QCOMPARE(shell.store().setting(QStringLiteral("systray")), expected);
            QCOMPARE(controls().isChecked(entry), expected == QLatin1String("True"));
            QCOMPARE(f->messages.notices.takeLast(),
                     expected == QLatin1String("True") ? messageA : messageB);
            // The running program is not hidden or shown by the setting.
            QCOMPARE(shell.startHidden(), stored == QLatin1String("True"));
        }
        QVERIFY(f->messages.errors.isEmpty());

        // The next start follows what was stored last.
        controls().userToggle(entry);
        f->messages.notices.clear();
        Shell &next = f->start();
        QCOMPARE(next.startHidden(), afterFirst == QLatin1String("True"));
        QCOMPARE(next.controls().isChecked(entry), afterFirst == QLatin1String("True"));
    }

    void exitEntryAsksToEndTheProgram()
    {
        Shell &shell = f->start();
        QSignalSpy exit(&shell.pages(), &PageNavigator::exitRequested);
        controls().userClick(QStringLiteral("k1"));
        QCOMPARE(exit.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestNavigation)
#include "TestNavigation.moc"
