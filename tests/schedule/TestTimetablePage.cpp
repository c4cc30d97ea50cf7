// The timetable page and the title editor in the real window: what the
// widgets show and hand on, the keyboard walk through the time fields, the
// mask, fields without a day, reopening the page, line breaks in the title,
// closing and saving the title editor, texts that fit their boxes with the
// installed fonts, and Qt's own texts in Turkish.

#include "FakeTrayIcon.h"
#include "ProgramFixture.h"

#include "app/EnterMovesFocus.h"
#include "app/MainWindow.h"
#include "app/VelorinMain.h"
#include "program/Shell.h"
#include "schedule/Timetable.h"
#include "schedule/TitleEditor.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

// Drives the timetable page and the title editor through a real MainWindow. Each test gets a fresh
// fixture, tray and window from init(), and cleanup() destroys them again, so no state carries
// from one test to the next.
class TestTimetablePage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFixture> f;
    // The window is given this tray by reference when it is built, so cleanup() resets the window
    // before the tray.
    std::unique_ptr<FakeTrayIcon> tray;
    std::unique_ptr<MainWindow> window;
    // Kept as a member so that the filter installed on the application in initTestCase() lives for
    // the whole run; the Enter walk and the Return presses in the time fields depend on it.
    EnterMovesFocus enterMovesFocus;

    // Stops the whole run with the missing name instead of handing back a null pointer, so a
    // renamed widget shows up at once. T defaults to QWidget for callers that only need geometry
    // or visibility.
    template <typename T = QWidget> T *find(const QString &name)
    {
        T *found = window->findChild<T *>(name);
        if (!found)
            qFatal("no widget %s", qPrintable(name));
        return found;
    }
    Timetable &timetable() { return f->shell->timetable(); }
    // Returns an empty name when no widget has focus, so focus comparisons fail with a readable
    // value instead of dereferencing null.
    QString focused() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    // Opens the page through the same menu action the user clicks, then waits until the window is
    // active again so that keyboard input reaches it.
    void openTimetable()
    {
        find<QAction>("timetableMenuAction")->trigger();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Builds 12 lessons × 3 kinds = 36 names, ordered lesson by lesson: lesson1StudentTimeEdit,
    // lesson1TeacherTimeEdit, lesson1ExitTimeEdit, lesson2StudentTimeEdit and so on. This order is
    // both the expected Enter order and the order compared against storedDay(), so index 3 is
    // lesson2StudentTimeEdit.
    static QStringList fieldNames()
    {
        QStringList names;
        for (int lesson = 1; lesson <= 12; ++lesson)
            for (const char *kind : {"Student", "Teacher", "Exit"})
                names << QStringLiteral("lesson%1%2TimeEdit").arg(lesson).arg(kind);
        return names;
    }
    // Uses displayText() so the comparison sees the masked text as shown, colon and blanks
    // included.
    QStringList shownFields()
    {
        QStringList texts;
        for (const QString &name : fieldNames())
            texts << find<QLineEdit>(name)->displayText();
        return texts;
    }
    QStringList storedDay(const QString &day) { return f->folder.storedDay(day); }
    // Clears the whole field, then types from position 0 so the keys fill the mask from the hour
    // onward. No Return is pressed, so the typed value is handed over only by whatever the field
    // does while typing or by a later save.
    void retype(QLineEdit *field, const QString &keys)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        field->setCursorPosition(0);
        QTest::keyClicks(field, keys);
    }

private slots:
    // Keeps the application alive when windows are hidden or destroyed between tests, and installs
    // the Enter filter once for every test.
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        qApp->installEventFilter(&enterMovesFocus);
    }
    // Startup runs only after the window exists. The window is then shown and made active, because
    // the key clicks and focus checks need an active window.
    void init()
    {
        f = std::make_unique<ProgramFixture>();
        tray = std::make_unique<FakeTrayIcon>();
        window = std::make_unique<MainWindow>(f->create(), *tray);
        f->shell->prepareStartup();
        f->shell->runStartupLoad();
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Reverse order of creation: the window holds references into the tray and the fixture.
    void cleanup()
    {
        window.reset();
        tray.reset();
        f.reset();
    }

    // Each rectangle is in timetablePage coordinates. Every widget in the column starts at x 447
    // and is 156 wide, except the note label at 449 with width 152.
    void rightColumnLaidOutAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::newRow("day caption") << "dayCaption" << QRect(447, 10, 156, 20);
        QTest::newRow("day list") << "dayComboBox" << QRect(447, 34, 156, 25);
        QTest::newRow("save") << "timetableSaveButton" << QRect(447, 77, 156, 33);
        QTest::newRow("copy") << "copyToAllDaysButton" << QRect(447, 135, 156, 42);
        QTest::newRow("weekend") << "weekendLessonsCheckBox" << QRect(447, 183, 156, 33);
        QTest::newRow("clear") << "clearAllDaysButton" << QRect(447, 230, 156, 37);
        QTest::newRow("back") << "timetableBackButton" << QRect(447, 272, 156, 35);
        QTest::newRow("note") << "unusedTimeNoteLabel" << QRect(449, 322, 152, 40);
    }
    void rightColumnLaidOutAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        openTimetable();
        QWidget *widget = find(name);
        // In the coordinates of the page's contents, which lie at the page's origin.
        QWidget *page = find("timetablePage");
        // Position comes from mapping the widget's origin into the page and size from the widget
        // itself. For example, dayComboBox must map to (447, 34) and be 156×25.
        QCOMPARE(QRect(widget->mapTo(page, QPoint(0, 0)), widget->size()), place);
    }

    void pageShowsTheChosenDay()
    {
        openTimetable();
        QCOMPARE(find<QComboBox>("dayComboBox")->currentText(), QStringLiteral("Salı"));
        QCOMPARE(shownFields(), storedDay("Salı"));
        QCOMPARE(find<QPushButton>("timetableSaveButton")->text(), "DEĞİŞKLİĞİ KAYDET");
        QCOMPARE(find<QCheckBox>("weekendLessonsCheckBox")->text(), "Cumartesi - Pazar  Ders Var");
        QCOMPARE(find<QPushButton>("copyToAllDaysButton")->text(), "SAATLERİ  GÜNLERE AKTAR");
        QCOMPARE(find<QPushButton>("clearAllDaysButton")->text(), "TÜM GÜNLERİ SİL");
        QCOMPARE(find<QPushButton>("timetableBackButton")->text(), "ANASAYFAYA DÖN");

        // A day chosen by the program (a copy ends on today) shows too.
        timetable().chooseDay(QStringLiteral("Cumartesi"));
        QCOMPARE(shownFields(), storedDay("Cumartesi"));
        QCOMPARE(find<QComboBox>("dayComboBox")->currentText(), QStringLiteral("Cumartesi"));
        // This answer is taken by the confirmation question of the copy. Afterwards the list is
        // back on Salı, yet its fields equal Cumartesi's stored times, because the copy wrote them
        // to every day.
        f->messages.answers << true;
        find<QPushButton>("copyToAllDaysButton")->click();
        QCOMPARE(find<QComboBox>("dayComboBox")->currentText(), QStringLiteral("Salı"));
        QCOMPARE(shownFields(), storedDay("Cumartesi"));
        QCOMPARE(f->messages.errors, QStringList());
    }

    void clicksReachTheTimetable()
    {
        openTimetable();
        retype(find<QLineEdit>("lesson2StudentTimeEdit"), "0920");
        find<QPushButton>("timetableSaveButton")->click();
        // Index 3 is lesson2StudentTimeEdit. The typed "0920" is stored with the mask's colon as
        // "09:20", and a successful save gives no notice.
        QCOMPARE(storedDay("Salı").at(3), QStringLiteral("09:20"));
        QCOMPARE(f->messages.notices, QStringList());

        auto *weekend = find<QCheckBox>("weekendLessonsCheckBox");
        QVERIFY(!weekend->isChecked());
        weekend->click();
        QVERIFY(weekend->isChecked());
        QVERIFY(timetable().weekendLessons());
        // A single click reaches both the timetable and the stored settings, with no separate
        // save.
        QVERIFY(f->shell->store().settings().weekendLessons);

        // Answered no: asked once, cancelled, nothing changed.
        for (const char *name : {"copyToAllDaysButton", "clearAllDaysButton"}) {
            // Each false answer is taken by exactly one question, so two buttons give two
            // questions. Each has "Hayır" as the default button and each ends with the
            // cancellation notice.
            f->messages.answers << false;
            find<QPushButton>(QString::fromLatin1(name))->click();
        }
        QCOMPARE(f->messages.questions.size(), 2);
        QCOMPARE(f->messages.defaultButtons, QStringList(2, QStringLiteral("Hayır")));
        QCOMPARE(f->messages.notices,
                 QStringList(2, QStringLiteral("İşlem isteğiniz üzere iptal edildi.")));

        // A store that fails shows its error and leaves the field as typed.
        QVERIFY(f->folder.sql("ALTER TABLE gunler RENAME TO eski;"));
        retype(find<QLineEdit>("lesson2StudentTimeEdit"), "0921");
        find<QPushButton>("timetableSaveButton")->click();
        QCOMPARE(f->messages.errors.size(), 1);
        QCOMPARE(find<QLineEdit>("lesson2StudentTimeEdit")->text(), QStringLiteral("09:21"));
    }

    // Neither the 0915 typed into Salı nor the 0919 typed into Cuma is saved. On reopening, the
    // page shows Salı as stored, and Cuma's lesson 2 student time is still 09:18.
    void reopenedPageShowsTodayAfresh()
    {
        openTimetable();
        retype(find<QLineEdit>("lesson1ExitTimeEdit"), "0915");
        auto *day = find<QComboBox>("dayComboBox");
        day->setCurrentText(QStringLiteral("Cuma"));
        QCOMPARE(timetable().chosenDay(), QStringLiteral("Cuma"));
        retype(find<QLineEdit>("lesson2StudentTimeEdit"), "0919");

        find<QPushButton>("timetableBackButton")->click();
        QVERIFY(!find("timetablePage")->isVisible());
        openTimetable();
        QVERIFY(find("timetablePage")->isVisible());
        QCOMPARE(day->currentText(), QStringLiteral("Salı"));
        QCOMPARE(shownFields(), storedDay("Salı"));
        QCOMPARE(storedDay("Cuma").at(3), QStringLiteral("09:18"));
    }

    void enterWalksTheFieldsInLessonOrder()
    {
        openTimetable();
        // Checks a known stored value before walking, so the page is loaded with data.
        QCOMPARE(find<QLineEdit>("lesson2ExitTimeEdit")->text(), QStringLiteral("10:00"));
        find("lesson1StudentTimeEdit")->setFocus();
        QTRY_COMPARE(focused(), QStringLiteral("lesson1StudentTimeEdit"));
        QStringList walked{focused()};
        QStringList expected = fieldNames();
        // After the 36 time fields come 6 page controls. With the 11 music boxes below, the walk
        // totals 53 names, and the loop presses Return until it has collected that many.
        expected << "timetableSaveButton"
                 << "dayComboBox"
                 << "weekendLessonsCheckBox"
                 << "timetableBackButton"
                 << "copyToAllDaysButton"
                 << "clearAllDaysButton";
        // Break music boxes run from 1 to 11, one for each gap between the 12 lessons.
        for (int k = 1; k <= 11; ++k)
            expected << QStringLiteral("break%1MusicCheckBox").arg(k);
        while (walked.size() < expected.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            walked << focused();
        }
        QCOMPARE(walked, expected);
        // Enter moved past the buttons without pressing any of them.
        QVERIFY(find("timetablePage")->isVisible());
        QCOMPARE(f->messages.notices, QStringList());
        QCOMPARE(f->messages.questions, QStringList());
    }

    void typedTimesKeepTheirPositions_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        // Worked cases on the HH:MM mask. "104" fills three positions and leaves the last one
        // blank, giving "10:4 ". "10'4" keeps the quote where it lands, giving "10:'4". A colon
        // typed at the fixed colon is absorbed ("09:18"), but one typed at a digit position stays
        // a character (":918" gives ":9:18").
        QTest::newRow("whole time") << "0745"
                                    << "07:45";
        QTest::newRow("unused") << "xxxx"
                                << "xx:xx";
        QTest::newRow("three positions") << "104"
                                         << "10:4 ";
        QTest::newRow("single quote") << "10'4"
                                      << "10:'4";
        // Typed with its colon, the time keeps its digits in their places.
        QTest::newRow("with the colon") << "09:18"
                                        << "09:18";
        QTest::newRow("colon first") << ":918"
                                     << ":9:18";
    }
    void typedTimesKeepTheirPositions()
    {
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        openTimetable();
        auto *field = find<QLineEdit>("lesson1ExitTimeEdit");
        field->setFocus();
        QTRY_COMPARE(focused(), field->objectName());
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        field->setCursorPosition(0);
        QTest::keyClicks(field, keys);
        QTest::keyClick(field, Qt::Key_Return); // hands over and moves on
        QCOMPARE(timetable().time(1, Schema::BellKind::LessonExit), stored);
        // The value must appear both in the timetable and in the store's edited day row under the
        // column for lesson 1 exit.
        QCOMPARE(f->shell->store().editedDayRow().value("1dcikis"), stored);
    }

    void colonTypedAtTheFixedColon_data()
    {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("selected"); // positions selected from the cursor on
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        // The field holds 08:50.
        QTest::newRow("after the colon") << 3 << 0 << ":45"
                                         << "08:45";
        QTest::newRow("colon and minutes selected") << 2 << 3 << ":45"
                                                    << "08:45";
        QTest::newRow("over the selected minutes") << 3 << 2 << ":4"
                                                   << "08:4 ";
        QTest::newRow("in the hour") << 1 << 0 << ":"
                                     << "0::50";
        QTest::newRow("in the minutes") << 4 << 0 << ":"
                                        << "08:5:";
    }
    void colonTypedAtTheFixedColon()
    {
        QFETCH(int, cursor);
        QFETCH(int, selected);
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        openTimetable();
        auto *field = find<QLineEdit>("lesson1ExitTimeEdit");
        retype(field, "0850");
        QCOMPARE(field->displayText(), QStringLiteral("08:50"));
        field->setCursorPosition(cursor);
        if (selected > 0)
            field->setSelection(cursor, selected);
        // No Return is pressed here, so the timetable must already hold the value while typing.
        QTest::keyClicks(field, keys);
        QCOMPARE(timetable().time(1, Schema::BellKind::LessonExit), stored);
    }

    // "Cum" is not a day name, so every time field is read-only and empty. Typing "a" completes
    // "Cuma", and its lesson 1 student time, 08:25, appears in an editable field.
    void fieldsWithoutADayAreReadOnlyAndEmpty()
    {
        openTimetable();
        auto *day = find<QComboBox>("dayComboBox");
        auto *field = find<QLineEdit>("lesson1StudentTimeEdit");
        day->setFocus();
        day->lineEdit()->selectAll();
        QTest::keyClicks(day, "Cum");
        QCOMPARE(day->currentText(), QStringLiteral("Cum"));
        QVERIFY(field->isReadOnly());
        QCOMPARE(field->displayText(), QString());
        QTest::keyClicks(day, "a");
        QVERIFY(!field->isReadOnly());
        QCOMPARE(field->displayText(), QStringLiteral("08:25"));
    }

    void enterInTheOpenDayListPicksTheDay()
    {
        openTimetable();
        auto *day = find<QComboBox>("dayComboBox");
        day->setFocus();
        QTRY_VERIFY(day->hasFocus());
        day->showPopup();
        QAbstractItemView *list = day->view();
        QTRY_VERIFY(list->isVisible());
        // Row 4 of the day list is Cuma. Return in the open list must pick that row and close the
        // list, not move focus as it does elsewhere on the page.
        list->setCurrentIndex(day->model()->index(4, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(day->currentText(), QStringLiteral("Cuma"));
        QCOMPARE(timetable().chosenDay(), QStringLiteral("Cuma"));
    }

    void ctrlEnterTypesALineBreakInTheTitle()
    {
        find<QAction>("titleMenuAction")->trigger();
        auto *text = find<QPlainTextEdit>("titleTextEdit");
        text->setFocus();
        QTRY_COMPARE(focused(), text->objectName());
        text->selectAll();
        QTest::keyClicks(text, "Okul");
        // Ctrl+Return inserts a line break. A plain Return below moves focus to the save button
        // and adds no break to the text.
        QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(text, "Adi");
        QCOMPARE(f->shell->titleEditor().editedText(), QStringLiteral("Okul\nAdi"));
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("titleSaveButton"));
        QCOMPARE(text->toPlainText(), QStringLiteral("Okul\nAdi"));
    }

    void titleEditorLaidOutAsDesigned()
    {
        find<QAction>("titleMenuAction")->trigger();
        // geometry() is relative to each widget's parent, unlike the page-mapped rectangles of the
        // right column.
        QCOMPARE(find("titleTextEdit")->geometry(), QRect(46, 7, 314, 72));
        QCOMPARE(find("titleSaveButton")->geometry(), QRect(366, 7, 56, 72));
    }

    // Closing the strip hides the editor without saving, so the banner keeps the stored title. The
    // editor keeps the typed text until the user saves. A second Store opened on the same folder
    // proves the saved title reached the file.
    void titleEditorKeepsItsTextUntilSaved()
    {
        auto *banner = find<QLabel>("titleBannerLabel");
        const QString stored = banner->text();
        QCOMPARE(stored, f->shell->store().title());
        auto *text = find<QPlainTextEdit>("titleTextEdit");
        QCOMPARE(text->toPlainText(), stored);

        find<QAction>("titleMenuAction")->trigger();
        QVERIFY(find("titlePage")->isVisible());
        text->setPlainText(QStringLiteral("Yeni Başlık\nİkinci satır"));
        find<QAbstractButton>("titleStripCloseButton")->click();
        QVERIFY(!find("titlePage")->isVisible());
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->text(), stored);

        // Reopened: the typed text is still there; saving puts it on the banner.
        find<QAction>("titleMenuAction")->trigger();
        QCOMPARE(text->toPlainText(), QStringLiteral("Yeni Başlık\nİkinci satır"));
        find<QPushButton>("titleSaveButton")->click();
        QCOMPARE(banner->text(), QStringLiteral("Yeni Başlık\nİkinci satır"));
        QVERIFY(!find("titlePage")->isVisible());
        Store other(f->folder.path());
        other.openStore();
        QCOMPARE(other.title(), QStringLiteral("Yeni Başlık\nİkinci satır"));
        QCOMPARE(f->messages.errors, QStringList());
    }

    void textsFitTheirBoxes()
    {
        // Arial is drawn with a face of the same widths, at the size laid out.
        auto *clock = find<QLabel>("digitalClock");
        // Checks both the face actually resolved and the 15 px size. The widest sample clock text
        // must then fit the label's contents.
        QCOMPARE(QFontInfo(clock->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(clock->font().pixelSize(), 15);
        const QFontMetrics clockMetrics(clock->font());
        QVERIFY2(clockMetrics.horizontalAdvance("20:48:08") <= clock->contentsRect().width(),
                 qPrintable(QString::number(clockMetrics.horizontalAdvance("20:48:08"))));
        auto *day = find<QLabel>("dayLabel");
        for (const QString &name : Schema::dayNames())
            QVERIFY2(QFontMetrics(day->font()).horizontalAdvance(name) <= day->width(),
                     qPrintable(name));

        // Captions and buttons of the timetable page and the left column,
        // wrapped where they wrap.
        QStringList tooBig;
        // Measures the text laid out in the box with centred alignment and optional word wrap.
        // Every overflow is collected into tooBig, so a single failure lists all the widgets whose
        // text does not fit.
        const auto check = [&](QWidget *w, const QString &text, QRect box, bool wraps) {
            const int flags = Qt::AlignCenter | (wraps ? Qt::TextWordWrap : 0);
            const QRect needed = QFontMetrics(w->font()).boundingRect(box, flags, text);
            if (needed.width() > box.width() || needed.height() > box.height())
                tooBig << QStringLiteral("%1 needs %2x%3 in %4x%5")
                              .arg(w->objectName())
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(box.width())
                              .arg(box.height());
        };
        QWidget *page = find("timetablePage");
        for (QLabel *label : page->findChildren<QLabel *>())
            if (!label->objectName().isEmpty())
                check(label, label->text(), label->contentsRect(), label->wordWrap());
        for (QPushButton *button : page->findChildren<QPushButton *>())
            check(button, button->text(), button->rect().adjusted(6, 2, -6, -2), true);
        auto *weekend = find<QCheckBox>("weekendLessonsCheckBox");
        // The left 24 px of the check box are left out of the text box.
        check(weekend, weekend->text(), weekend->rect().adjusted(24, 0, 0, 0), true);
        // These captions are measured on a single line, without wrapping.
        for (const char *name : {"anthemBoxCaption", "sirenBoxCaption", "mainVolumeCaption"}) {
            auto *label = find<QLabel>(name);
            check(label, label->text(), label->rect(), false);
        }
        auto *broadcast = find<QCheckBox>("broadcastStopCheckBox");
        check(broadcast, broadcast->text(), broadcast->rect().adjusted(24, 0, 0, 0), false);
        QCOMPARE(tooBig, QStringList());
    }

    void qtTextsInTurkish()
    {
        QTranslator translator;
        // The Qt translations must install, or the test fails before any button text is read.
        QVERIFY(installQtTranslations(translator));
        QMessageBox box(QMessageBox::Question, "Velorin", "?",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
        const auto shown = [&](QMessageBox::StandardButton b) {
            // '&' marks a keyboard shortcut letter and is removed before comparing with the plain
            // Turkish words.
            return box.button(b)->text().remove(QLatin1Char('&'));
        };
        QCOMPARE(shown(QMessageBox::Yes), QStringLiteral("Evet"));
        QCOMPARE(shown(QMessageBox::No), QStringLiteral("Hayır"));
        QCOMPARE(shown(QMessageBox::Ok), QStringLiteral("Tamam"));
        // Removes the translator before it goes out of scope, so later code does not see Qt's
        // texts in Turkish.
        QCoreApplication::removeTranslator(&translator);
    }
};

// A widget test needs a full QApplication, which QTEST_MAIN creates for the GUI build.
QTEST_MAIN(TestTimetablePage)
#include "TestTimetablePage.moc"
