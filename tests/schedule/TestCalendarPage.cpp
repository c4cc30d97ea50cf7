// The page "Tatil ve Özel Günler" on a real store, without the program
// around it: what the user types and clicks is stored, what the calendar
// refuses is shown and nothing of it stored, a calendar file is read on a
// thread of its own and shown before it is stored, without what is stored
// already.

#include "FakeFileDialogs.h"
#include "FakeMessages.h"
#include "TempFolder.h"

#include "schedule/CalendarPage.h"
#include "schedule/SchoolCalendar.h"
#include "store/Store.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Drives CalendarPage over a freshly installed store through its named child widgets, with
// FakeMessages and FakeFileDialogs standing in for the user's answers and file choices. init()
// builds a new folder, store, SchoolCalendar and page for each test, so no test sees another's
// holidays. Each test types into edits and clicks buttons by object name, then compares the page's
// tables (through rows()) and the calendar's stored holidays with what m_messages recorded. An
// answer must be queued in m_messages.answers before the click that asks a question. Calendar
// files go through importFile(), which waits until reading off the GUI thread is over.
const QDate Today(2026, 12, 17);

// A one-event iCalendar file with CRLF line ends; an all-day DTEND is exclusive in that format, so
// 20270206 is expected to show as the last day 05.02.2027.
const QByteArray SemesterBreak = "BEGIN:VCALENDAR\r\n"
                                 "VERSION:2.0\r\n"
                                 "PRODID:-//Okul//Takvim//TR\r\n"
                                 "BEGIN:VEVENT\r\n"
                                 "UID:1@okul\r\n"
                                 "DTSTART;VALUE=DATE:20270125\r\n"
                                 "DTEND;VALUE=DATE:20270206\r\n"
                                 "SUMMARY:Yarıyıl Tatili\r\n"
                                 "END:VEVENT\r\n"
                                 "END:VCALENDAR\r\n";

} // namespace

// Each private slot is a test that QTest runs between init() and cleanup(); a slot ending in _data
// feeds table rows to the test of the same name.
class TestCalendarPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void holidayAddedChangedAndRemoved();
    void refusedHolidayStoresNothing();
    void nationalHolidaysOnceOnly();
    void calendarFileShownBeforeItIsStored_data();
    void calendarFileShownBeforeItIsStored();
    void calendarFileBesideWhatIsStored_data();
    void calendarFileBesideWhatIsStored();
    void pageGoesOnWhileAFileIsRead();
    void specialDayWithItsTimetable();

private:
    // Looks the widget up by object name among all the page's descendants; if no widget has that
    // name, it warns with the name before returning null, so the failing lookup is named in the
    // log.
    template <typename T> T *find(const char *name)
    {
        T *w = m_page->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }
    // QTest clicks at the button's centre by default, so the page reacts through the button's
    // clicked signal, just as it does for a user.
    void click(const char *name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    QStringList rows(const char *table);
    // Reads content as a calendar file chosen in the dialog, and waits until
    // the page has it.
    void importFile(const QByteArray &content);

    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<SchoolCalendar> m_calendar;
    // Records the errors, notices, questions and default buttons the page shows, and answers each
    // question from the front of the answers list.
    FakeMessages m_messages;
    // Hands out the entries queued in nextFiles in place of a real file chooser.
    FakeFileDialogs m_dialogs;
    // Parent of the page: deleting it deletes the page too, which is why m_page is a plain pointer
    // that is never deleted directly.
    std::unique_ptr<QWidget> m_face;
    CalendarPage *m_page = nullptr;
};

void TestCalendarPage::init()
{
    m_folder = std::make_unique<TempFolder>();
    QVERIFY(m_folder->installDatabase());
    m_store = std::make_unique<Store>(m_folder->path());
    m_store->openStore();
    m_calendar = std::make_unique<SchoolCalendar>(*m_store);
    // Fresh fakes, so queued answers and recorded messages from the previous test do not carry
    // over.
    m_messages = FakeMessages();
    m_dialogs = FakeFileDialogs();
    m_face = std::make_unique<QWidget>();
    // The page gets its clock as a lambda fixed at Today, so the school year it works out
    // (2026-2027 for 17.12.2026) does not depend on when the test runs.
    m_page = new CalendarPage(
        *m_calendar, m_messages, m_dialogs, [] { return Today; }, m_face.get());
    // Fills the tables from the store before any test reads them.
    m_page->showCalendar();
}

void TestCalendarPage::cleanup()
{
    // Torn down in dependency order: the page (through m_face) before the calendar it shows, the
    // calendar before its store, and the store before the folder that holds the database file.
    m_face.reset();
    m_calendar.reset();
    m_store.reset();
    m_folder.reset();
}

// Flattens a table into one string per row with cells joined by '|', e.g.
// "29.10.2027|29.10.2027|29 Ekim Cumhuriyet Bayramı"; an empty table gives an empty list. Every
// cell is expected to have an item.
QStringList TestCalendarPage::rows(const char *name)
{
    auto *table = find<QTableWidget>(name);
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->item(r, c)->text();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

void TestCalendarPage::importFile(const QByteArray &content)
{
    // Every import rewrites the same file name, so a second call reads the new content.
    QFile file(m_folder->file("takvim.ics"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Queued before the click because the page asks the dialog for a file while it handles the
    // click.
    m_dialogs.nextFiles << QStringList{file.fileName()};
    click("importCalendarButton");
    // QTRY_VERIFY keeps the event loop turning until its timeout. This lets the reading thread
    // finish and the page ask its question before the button is enabled again, and the checks
    // after this call count on that.
    QTRY_VERIFY(find<QPushButton>("importCalendarButton")->isEnabled());
}

void TestCalendarPage::holidayAddedChangedAndRemoved()
{
    find<QDateEdit>("holidayStartEdit")->setDate(QDate(2027, 10, 29));
    find<QDateEdit>("holidayEndEdit")->setDate(QDate(2027, 10, 29));
    find<QLineEdit>("holidayNameEdit")->setText(QStringLiteral("29 Ekim Cumhuriyet Bayramı"));
    click("addHolidayButton");
    // Dates are shown as dd.MM.yyyy, whatever the date edits hold.
    QCOMPARE(rows("holidayTable"), QStringList{"29.10.2027|29.10.2027|29 Ekim Cumhuriyet Bayramı"});
    QCOMPARE(m_calendar->holidays().size(), 1);

    // Chosen from the list, its fields are shown; changed, the list follows.
    find<QTableWidget>("holidayTable")->selectRow(0);
    // Selecting the row loads its fields into the edits, so the change below starts from the
    // stored name.
    QCOMPARE(find<QLineEdit>("holidayNameEdit")->text(), "29 Ekim Cumhuriyet Bayramı");
    find<QDateEdit>("holidayStartEdit")->setDate(QDate(2027, 10, 28));
    click("changeHolidayButton");
    QCOMPARE(rows("holidayTable"), QStringList{"28.10.2027|29.10.2027|29 Ekim Cumhuriyet Bayramı"});

    // Removal asks first; true answers yes. The recorded default button must be "Hayır", so that a
    // plain Enter keeps the holiday.
    m_messages.answers << true;
    click("removeHolidayButton");
    QCOMPARE(m_messages.defaultButtons, QStringList{"Hayır"});
    QCOMPARE(rows("holidayTable"), QStringList());
    QVERIFY(m_calendar->holidays().isEmpty());
    QCOMPARE(m_messages.errors, QStringList());
}

void TestCalendarPage::refusedHolidayStoresNothing()
{
    find<QDateEdit>("holidayStartEdit")->setDate(QDate(2027, 2, 5));
    // End before start: the calendar refuses it, the page shows exactly one error, and neither the
    // store nor the table gets a row.
    find<QDateEdit>("holidayEndEdit")->setDate(QDate(2027, 1, 25));
    find<QLineEdit>("holidayNameEdit")->setText(QStringLiteral("Yarıyıl Tatili"));
    click("addHolidayButton");
    QCOMPARE(m_messages.errors.size(), 1);
    QVERIFY(m_calendar->holidays().isEmpty());
    QCOMPARE(rows("holidayTable"), QStringList());
    // Nothing chosen: changing or deleting says so and changes nothing.
    click("changeHolidayButton");
    click("removeHolidayButton");
    // With nothing selected, both the change click and the remove click give the same notice,
    // hence two equal entries.
    QCOMPARE(m_messages.notices, QStringList(2, "Önce listeden bir tatil seçiniz."));
}

void TestCalendarPage::nationalHolidaysOnceOnly()
{
    // Answers the single confirmation that lists the holidays to be added.
    m_messages.answers << true;
    click("nationalHolidaysButton");
    QCOMPARE(m_messages.questions.size(), 1);
    // The holidays are those of the school year that contains Today, so 29 Ekim is in 2026 while
    // Today's other holidays fall in 2027.
    QVERIFY(m_messages.questions.first().contains("29.10.2026 29 Ekim Cumhuriyet Bayramı"));
    QVERIFY(m_messages.questions.first().contains(
        "Dinî bayramları ve okulun tatillerini siz giriniz. Eklensin mi?"));
    QCOMPARE(rows("holidayTable").size(), 7);
    QCOMPARE(m_messages.notices, QStringList{"7 resmî tatil eklendi."});

    // On the second press all seven are already stored: no row is added and a notice says so. The
    // answer is queued in case the page asks anyway.
    m_messages.answers << true;
    click("nationalHolidaysButton");
    QCOMPARE(rows("holidayTable").size(), 7);
    QCOMPARE(m_messages.notices.last(), "Resmî tatillerin hepsi zaten kayıtlı.");
}

void TestCalendarPage::calendarFileShownBeforeItIsStored_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QStringList>("stored");
    // "confirmed" stores the one event and "not confirmed" stores nothing. "not a calendar" is a
    // semicolon list, so it gets an error and no question at all.
    QTest::newRow("confirmed") << SemesterBreak << true
                               << QStringList{"25.01.2027|05.02.2027|Yarıyıl Tatili"};
    QTest::newRow("not confirmed") << SemesterBreak << false << QStringList();
    QTest::newRow("not a calendar")
        << QByteArray("Ad;Tarih\nYılbaşı;2027-01-01\n") << true << QStringList();
}

void TestCalendarPage::calendarFileShownBeforeItIsStored()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, confirmed);
    QFETCH(QStringList, stored);
    // Queued before the import; the "not a calendar" row never uses it.
    m_messages.answers << confirmed;
    importFile(content);

    QCOMPARE(rows("holidayTable"), stored);
    QCOMPARE(m_calendar->holidays().size(), stored.size());
    if (content == SemesterBreak) {
        // The question names the school year and lists each event with its shown last day, one day
        // before DTEND.
        QCOMPARE(m_messages.questions,
                 QStringList{"Takvim dosyasındaki 2026-2027 öğretim yılının 1 tatili eklenecek:\n\n"
                             "25.01.2027 - 05.02.2027 Yarıyıl Tatili\n\nEklensin mi?"});
        QCOMPARE(m_messages.errors, QStringList());
    } else {
        QCOMPARE(m_messages.questions, QStringList());
        QCOMPARE(m_messages.errors, QStringList{"Dosya bir takvim dosyası değil."});
    }
    // Once reading is over, the button is back to its idle label, whatever the outcome.
    QCOMPARE(find<QPushButton>("importCalendarButton")->text(), "Takvim Dosyasından Al");
}

void TestCalendarPage::calendarFileBesideWhatIsStored_data()
{
    QTest::addColumn<QStringList>("typed"); // "start|end|name" stored before
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<QString>("notice");   // empty: none shown
    QTest::addColumn<int>("stored");       // holidays stored at the end

    // twoDays is the file with only the semester break; the rows below add events to copies of it.
    const QByteArray twoDays = SemesterBreak;
    QByteArray withNational = SemesterBreak;
    // Inserts a second event before the closing line. It has no DTEND, so it is a single day,
    // shown below as just "29.10.2026".
    withNational.insert(withNational.indexOf("END:VCALENDAR"),
                        "BEGIN:VEVENT\r\nUID:2@okul\r\nDTSTART;VALUE=DATE:20261029\r\n"
                        "SUMMARY:Cumhuriyet Bayramı\r\nEND:VEVENT\r\n");
    QByteArray endless = withNational;
    // An event ending in 9999; DTEND is exclusive, which is why tooLong shows it ending
    // 30.12.9999.
    endless.insert(endless.indexOf("END:VCALENDAR"),
                   "BEGIN:VEVENT\r\nUID:3@okul\r\nDTSTART;VALUE=DATE:20260901\r\n"
                   "DTEND;VALUE=DATE:99991231\r\nSUMMARY:Sonsuz tatil\r\nEND:VEVENT\r\n");
    const QString tooLong = "Bir öğretim yılından uzun olduğu için alınmayan 1 etkinlik:\n"
                            "01.09.2026 - 30.12.9999 Sonsuz tatil";

    // Everything in the file is stored already, so there is no question, only a notice with the
    // count.
    QTest::newRow("all stored already")
        << QStringList{"2027-01-25|2027-02-05|Yarıyıl Tatili"} << twoDays << QString()
        << "Takvim dosyasındaki 2026-2027 öğretim yılı tatillerinin hepsi (1 tatil) zaten kayıtlı."
        << 1;
    // The stored 29 Ekim is skipped, and the question says so; 1 typed + 1 imported = 2 stored.
    QTest::newRow("one stored already")
        << QStringList{"2026-10-29|2026-10-29|Cumhuriyet Bayramı"} << withNational
        << "Takvim dosyasındaki 2026-2027 öğretim yılının 1 tatili eklenecek:\n\n"
           "25.01.2027 - 05.02.2027 Yarıyıl Tatili\n\n"
           "Zaten kayıtlı olan 1 tatil atlanacak.\n\nEklensin mi?"
        << QString() << 2;
    // Same name on other days, or other name on the same days: not the same.
    QTest::newRow("like a stored one")
        << QStringList{"2026-10-28|2026-10-29|Cumhuriyet Bayramı",
                       "2027-01-25|2027-02-05|Yarıyıl tatili"}
        << withNational
        << "Takvim dosyasındaki 2026-2027 öğretim yılının 2 tatili eklenecek:\n\n"
           "29.10.2026 Cumhuriyet Bayramı\n25.01.2027 - 05.02.2027 Yarıyıl Tatili\n\nEklensin mi?"
        << QString() << 4;
    // A holiday that would silence every bell is never offered.
    QTest::newRow("longer than a school year")
        << QStringList() << endless
        << "Takvim dosyasındaki 2026-2027 öğretim yılının 2 tatili eklenecek:\n\n"
           "29.10.2026 Cumhuriyet Bayramı\n25.01.2027 - 05.02.2027 Yarıyıl Tatili\n\n" +
               tooLong + "\n\nEklensin mi?"
        << QString() << 2;
    // Only the too-long event is present, so nothing is offered: a notice lists what was left out
    // and nothing is stored.
    QTest::newRow("nothing but too long")
        << QStringList()
        << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:3@okul\r\n"
                      "DTSTART;VALUE=DATE:20260901\r\nDTEND;VALUE=DATE:99991231\r\n"
                      "SUMMARY:Sonsuz tatil\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        << QString() << "Takvim dosyasından tatil eklenmedi.\n\n" + tooLong << 0;
}

void TestCalendarPage::calendarFileBesideWhatIsStored()
{
    QFETCH(QStringList, typed);
    QFETCH(QByteArray, content);
    QFETCH(QString, question);
    QFETCH(QString, notice);
    QFETCH(int, stored);
    // Typed rows go straight into the calendar, bypassing the page, with id -1 as in every new
    // holiday here.
    for (const QString &t : typed) {
        const QStringList f = t.split('|');
        m_calendar->addHoliday(
            {-1, QDate::fromString(f[0], Qt::ISODate), QDate::fromString(f[1], Qt::ISODate), f[2]});
    }
    // Only a row that expects a question queues a yes.
    if (!question.isEmpty())
        m_messages.answers << true;
    importFile(content);

    QCOMPARE(m_messages.questions, question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(m_messages.notices, notice.isEmpty() ? QStringList() : QStringList{notice});
    QCOMPARE(m_messages.errors, QStringList());
    QCOMPARE(m_calendar->holidays().size(), stored);

    // A second time, everything is stored already.
    m_messages.notices.clear();
    importFile(content);
    QCOMPARE(m_calendar->holidays().size(), stored);
    QCOMPARE(m_messages.notices.size(), 1);
    QCOMPARE(m_messages.questions.size(), question.isEmpty() ? 0 : 1);
}

void TestCalendarPage::pageGoesOnWhileAFileIsRead()
{
    // A pipe stands for a file that takes long to read: the reading waits
    // until the test writes it.
    const QString pipe = m_folder->file("takvim.ics");
    // A FIFO blocks whoever opens it for reading until a writer opens the other end; this works
    // only on POSIX systems.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    m_dialogs.nextFiles << QStringList{pipe};
    click("importCalendarButton");
    auto *import = find<QPushButton>("importCalendarButton");
    // While reading, the button is disabled and relabelled, so a second import cannot start.
    QVERIFY(!import->isEnabled());
    QCOMPARE(import->text(), "Takvim Dosyası Okunuyor…");

    // The page works meanwhile.
    find<QDateEdit>("holidayStartEdit")->setDate(QDate(2026, 10, 29));
    find<QDateEdit>("holidayEndEdit")->setDate(QDate(2026, 10, 29));
    find<QLineEdit>("holidayNameEdit")->setText(QStringLiteral("Cumhuriyet Bayramı"));
    // Adding a holiday works while the file is still unread, and no question appears before the
    // content arrives.
    click("addHolidayButton");
    QCOMPARE(rows("holidayTable"), QStringList{"29.10.2026|29.10.2026|Cumhuriyet Bayramı"});
    QCOMPARE(m_messages.questions, QStringList());

    // Queued before writing, because the question comes as soon as the reader gets the content.
    m_messages.answers << true;
    QFile writer(pipe);
    // Opening the write end releases the reader, and closing it gives the reader end of file.
    QVERIFY(writer.open(QIODevice::WriteOnly));
    writer.write(SemesterBreak);
    writer.close();
    QTRY_VERIFY(import->isEnabled());
    QCOMPARE(import->text(), "Takvim Dosyasından Al");
    QCOMPARE(m_messages.questions.size(), 1);
    // The holiday typed during the read sits beside the imported one, sorted by date.
    QCOMPARE(rows("holidayTable"), (QStringList{"29.10.2026|29.10.2026|Cumhuriyet Bayramı",
                                                "25.01.2027|05.02.2027|Yarıyıl Tatili"}));
}

void TestCalendarPage::specialDayWithItsTimetable()
{
    // A date needs a special day's times first.
    click("addSpecialDateButton");
    // A special date needs a special timetable to point at, so the first click only gives a
    // notice.
    QVERIFY(m_messages.notices.last().startsWith("Önce bir özel gün saati oluşturunuz"));

    find<QLineEdit>("specialTimetableNameEdit")->setText(QStringLiteral("Sınav Günü"));
    click("addSpecialTimetableButton");
    // The newly added timetable becomes the combo box's current choice, which the date below uses.
    QCOMPARE(find<QComboBox>("specialTimetableComboBox")->currentText(), "Sınav Günü");
    find<QDateEdit>("specialDateEdit")->setDate(Today);
    click("addSpecialDateButton");
    QCOMPARE(rows("specialDateTable"), QStringList{"17.12.2026|Sınav Günü"});
    QCOMPARE(m_calendar->timetableFor(Today), "Sınav Günü");

    // Renamed, the date follows; deleted, the date goes with it.
    find<QLineEdit>("specialTimetableNameEdit")->setText(QStringLiteral("Yarım Gün"));
    // Renaming rewrites the dates that use the timetable, so the table row follows.
    click("renameSpecialTimetableButton");
    QCOMPARE(rows("specialDateTable"), QStringList{"17.12.2026|Yarım Gün"});
    m_messages.answers << true;
    // Deleting a timetable asks first with "Hayır" as the default, and it takes its dates with it.
    click("removeSpecialTimetableButton");
    QCOMPARE(m_messages.defaultButtons, QStringList{"Hayır"});
    QCOMPARE(rows("specialDateTable"), QStringList());
    QCOMPARE(find<QComboBox>("specialTimetableComboBox")->count(), 0);
    // Without its special date, 17.12.2026 falls back to its weekday's timetable: it is a
    // Thursday, "Perşembe".
    QCOMPARE(m_calendar->timetableFor(Today), "Perşembe");
    QCOMPARE(m_messages.errors, QStringList());
}

// QTEST_MAIN creates a QApplication, which the page's widgets need.
QTEST_MAIN(TestCalendarPage)
#include "TestCalendarPage.moc"
