// The school calendar on a real store: holidays, special dates, the special
// days' rows of the timetable, and the national holidays.

#include "TempFolder.h"

#include "core/Errors.h"
#include "schedule/NationalHolidays.h"
#include "schedule/SchoolCalendar.h"
#include "store/Store.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Exercises SchoolCalendar on a freshly installed database, checking both its answers and the raw
// rows it leaves in the file. rawRows() reads the file through a second SQLite connection, so the
// tests see exactly what was written. tables() snapshots the tatiller, ozelgunler and gunler
// tables, so a refused operation can be shown to change nothing. QSignalSpy counts changed()
// emissions: one per successful call, none on refusal. Refusals must arrive as VelorinError with a
// user-facing text; a StoreError fails the test.
const QStringList Weekdays{"Pazartesi", "Salı",      "Çarşamba", "Perşembe",
                           "Cuma",      "Cumartesi", "Pazar"};

// Reads only ISO yyyy-MM-dd; any other text gives an invalid QDate.
QDate d(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

using Operation = std::function<void(SchoolCalendar &)>;

} // namespace

// Registers the std::function type with Qt's meta-type system, so a QTest data column can carry an
// operation to run against the calendar.
Q_DECLARE_METATYPE(Operation)

class TestSchoolCalendar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void holidaysAreStoredAsDateTexts();
    void holidaysChangeAndGo();
    void badInputStoresNothing_data();
    void badInputStoresNothing();
    void typedDates_data();
    void typedDates();
    void kindOfDay_data();
    void kindOfDay();
    void specialTimetablesLiveBesideTheWeekdays();
    void renamedOrDeletedTimetableTakesItsDates();
    void nationalHolidaysOfTheSchoolYear_data();
    void nationalHolidaysOfTheSchoolYear();
    void nationalHolidaysAddedOnceAllAtOnce();
    void olderFileGetsTheCalendarTables();

private:
    // Every table the calendar touches, as stored, for "nothing changed".
    QString tables();
    QStringList rawRows(const QString &sql);

    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<SchoolCalendar> m_calendar;
};

void TestSchoolCalendar::init()
{
    m_folder = std::make_unique<TempFolder>();
    QVERIFY(m_folder->installDatabase());
    m_store = std::make_unique<Store>(m_folder->path());
    m_store->openStore();
    m_calendar = std::make_unique<SchoolCalendar>(*m_store);
}

void TestSchoolCalendar::cleanup()
{
    // Closed in dependency order: the calendar before its store, and the store before the folder
    // holding the database.
    m_calendar.reset();
    m_store.reset();
    m_folder.reset();
}

QStringList TestSchoolCalendar::rawRows(const QString &sql)
{
    QStringList rows;
    {
        // A separate connection named "raw" leaves the store's own connection alone. db and q live
        // in the inner block because removeDatabase below must not run while a QSqlDatabase or
        // query on that connection is still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
        db.setDatabaseName(m_folder->file("gunsaat.mdb"));
        // If the file cannot be opened, the result is an empty list, which any expected row then
        // fails against.
        if (db.open()) {
            QSqlQuery q(sql, db);
            while (q.next()) {
                QStringList values;
                // Each column's value as text, joined with '|', so one row becomes e.g.
                // "3|2027-01-18|2027-01-29|name".
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                rows << values.join('|');
            }
        }
    }
    QSqlDatabase::removeDatabase("raw");
    return rows;
}

QString TestSchoolCalendar::tables()
{
    // rowid is included so that a refused call that still replaced a row with an equal copy would
    // show up as a difference.
    return (rawRows("SELECT rowid, * FROM tatiller") + rawRows("SELECT rowid, * FROM ozelgunler") +
            rawRows("SELECT rowid, * FROM gunler"))
        .join('\n');
}

void TestSchoolCalendar::holidaysAreStoredAsDateTexts()
{
    QSignalSpy changed(m_calendar.get(), &SchoolCalendar::changed);
    // Quotes, an apostrophe and Turkish letters must round-trip through the file unchanged.
    const QString name = "Öğretmenler \"Seminer\" Günü'ğüşıöç";
    const qint64 id = m_calendar->addHoliday({-1, d("2027-01-18"), d("2027-01-29"), name});
    // Exactly one changed() per stored holiday.
    QCOMPARE(changed.size(), 1);
    // The file holds plain date texts, as another reader of it expects.
    QCOMPARE(rawRows("SELECT rowid, baslangic, bitis, ad FROM tatiller"),
             QStringList{QString("%1|2027-01-18|2027-01-29|%2").arg(id).arg(name)});
    // Reading back gives an equal Holiday, with the id that addHoliday returned.
    QCOMPARE(m_calendar->holidays(),
             (QList<Holiday>{Holiday{id, d("2027-01-18"), d("2027-01-29"), name}}));
}

void TestSchoolCalendar::holidaysChangeAndGo()
{
    const qint64 late = m_calendar->addHoliday({-1, d("2027-04-23"), d("2027-04-23"), "23 Nisan"});
    const qint64 early = m_calendar->addHoliday({-1, d("2026-10-29"), d("2026-10-29"), "29 Ekim"});
    // Listed by date, whatever order they were added in.
    QCOMPARE(m_calendar->holidays().first().id, early);

    QSignalSpy changed(m_calendar.get(), &SchoolCalendar::changed);
    // Surrounding spaces in the name are trimmed before storing, as the comparison below expects.
    m_calendar->changeHoliday({early, d("2026-10-28"), d("2026-10-29"), "  Cumhuriyet Bayramı "});
    QCOMPARE(m_calendar->holidays().first(),
             (Holiday{early, d("2026-10-28"), d("2026-10-29"), "Cumhuriyet Bayramı"}));
    m_calendar->removeHoliday(early);
    // One signal for the change and one for the removal.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(m_calendar->holidays().size(), 1);
    QCOMPARE(m_calendar->holidays().first().id, late);
}

void TestSchoolCalendar::badInputStoresNothing_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("message");

    // The fixture has a holiday (id 1), "Sınav Günü" and two special dates:
    // 2026-12-16 (id 1) and 2026-12-18 (id 2).
    QTest::newRow("end before start") << Operation([](SchoolCalendar &c) {
        c.addHoliday({-1, d("2027-01-29"), d("2027-01-18"), "Yarıyıl Tatili"});
    }) << "Tatilin bitişi başlangıcından önce olamaz.";
    QTest::newRow("changed to end before start") << Operation([](SchoolCalendar &c) {
        c.changeHoliday({1, d("2026-10-29"), d("2026-10-28"), "29 Ekim"});
    }) << "Tatilin bitişi başlangıcından önce olamaz.";
    QTest::newRow("no date") << Operation([](SchoolCalendar &c) {
        c.addHoliday({-1, QDate(), d("2027-01-18"), "Tatil"});
    }) << "Tarih geçersiz.";
    QTest::newRow("blank name") << Operation([](SchoolCalendar &c) {
        c.addHoliday({-1, d("2027-01-18"), d("2027-01-18"), "  "});
    }) << "Tatilin adı boş olamaz.";
    // A batch with one bad entry: the good entry before it must not be stored either, which the
    // tables() comparison checks.
    QTest::newRow("one bad holiday of a file's") << Operation([](SchoolCalendar &c) {
        c.addHolidays({{-1, d("2027-03-01"), d("2027-03-01"), "İyi"},
                       {-1, d("2027-03-05"), d("2027-03-04"), "Kötü"}});
    }) << "Tatilin bitişi başlangıcından önce olamaz.";
    QTest::newRow("holiday deleted meanwhile") << Operation([](SchoolCalendar &c) {
        // Id 99 does not exist in the fixture, standing for a row deleted since it was listed.
        c.changeHoliday({99, d("2027-01-18"), d("2027-01-18"), "Tatil"});
    }) << "Tatil bulunamadı; silinmiş olabilir.";
    QTest::newRow("special day without its row") << Operation([](SchoolCalendar &c) {
        // A special date must name a timetable row that exists.
        c.addSpecialDate({-1, d("2026-12-17"), "Yarım Gün"});
    }) << "\"Yarım Gün\" adlı bir ders saati çizelgesi yok.";
    QTest::newRow("second special day on a date")
        << Operation([](SchoolCalendar &c) {
               // A date already holds one special day, so another is refused, even when it names a
               // weekday.
               c.addSpecialDate({-1, d("2026-12-16"), "Cuma"});
           })
        << "16.12.2026 tarihine zaten \"Sınav Günü\" verilmiş; bir güne tek bir özel gün "
           "verilebilir.";
    QTest::newRow("special date moved onto another")
        << Operation([](SchoolCalendar &c) {
               c.changeSpecialDate({2, d("2026-12-16"), "Sınav Günü"});
           })
        << "16.12.2026 tarihine zaten \"Sınav Günü\" verilmiş; bir güne tek bir özel gün "
           "verilebilir.";
    QTest::newRow("timetable without a name")
        << Operation([](SchoolCalendar &c) { c.addSpecialTimetable(" "); })
        << "Özel günün adı boş olamaz.";
    // The weekday check ignores case: "cuma" is refused as a weekday name.
    QTest::newRow("timetable named as a weekday")
        << Operation([](SchoolCalendar &c) { c.addSpecialTimetable("cuma"); })
        << "\"cuma\" bir haftanın günü; özel güne başka bir ad veriniz.";
    // The name is trimmed before the duplicate check, so " Sınav Günü" clashes.
    QTest::newRow("timetable named twice")
        << Operation([](SchoolCalendar &c) { c.addSpecialTimetable(" Sınav Günü"); })
        << "\"Sınav Günü\" adlı bir özel gün zaten var.";
    QTest::newRow("timetable renamed to a weekday")
        << Operation([](SchoolCalendar &c) { c.renameSpecialTimetable("Sınav Günü", "Pazar"); })
        << "\"Pazar\" bir haftanın günü; özel güne başka bir ad veriniz.";
    QTest::newRow("weekday renamed")
        << Operation([](SchoolCalendar &c) { c.renameSpecialTimetable("Pazartesi", "Sınav"); })
        << "\"Pazartesi\" adlı bir özel gün yok.";
    QTest::newRow("weekday deleted")
        << Operation([](SchoolCalendar &c) { c.removeSpecialTimetable("Salı"); })
        << "\"Salı\" adlı bir özel gün yok.";
}

void TestSchoolCalendar::badInputStoresNothing()
{
    QFETCH(Operation, operation);
    QFETCH(QString, message);
    // The fixture is built before the snapshot and the spy, so only the operation's own effects
    // are measured.
    m_calendar->addHoliday({-1, d("2026-10-29"), d("2026-10-29"), "29 Ekim"});
    m_calendar->addSpecialTimetable("Sınav Günü");
    m_calendar->addSpecialDate({-1, d("2026-12-16"), "Sınav Günü"});
    m_calendar->addSpecialDate({-1, d("2026-12-18"), "Sınav Günü"});
    const QString before = tables();
    QSignalSpy changed(m_calendar.get(), &SchoolCalendar::changed);

    try {
        // The operation must throw. Reaching the next line means the bad input was accepted.
        operation(*m_calendar);
        QFAIL("bad input was taken");
    } catch (const StoreError &e) {
        QFAIL(qPrintable("a store error instead of a message: " + e.text()));
    } catch (const VelorinError &e) {
        QCOMPARE(e.text(), message);
    }
    // Unchanged tables show that a refusal leaves no partial write behind.
    QCOMPARE(tables(), before);
    QCOMPARE(changed.size(), 0);
}

void TestSchoolCalendar::typedDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("a day") << "2026-10-29" << QDate(2026, 10, 29);
    // Spaces around the text are accepted; 2028 is a leap year.
    QTest::newRow("leap day") << " 2028-02-29 " << QDate(2028, 2, 29);
    QTest::newRow("30 February") << "2026-02-30" << QDate();
    QTest::newRow("29 February, no leap year") << "2027-02-29" << QDate();
    QTest::newRow("month 13") << "2026-13-01" << QDate();
    // Month and day need two digits each.
    QTest::newRow("digits left out") << "2026-2-3" << QDate();
    // The dd.MM.yyyy order used on screen is not accepted as input.
    QTest::newRow("Turkish order") << "29.10.2026" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestSchoolCalendar::typedDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    if (date.isValid()) {
        // A valid text returns the date. Anything else must throw a message that quotes the text
        // as typed.
        QCOMPARE(SchoolCalendar::parseDate(text), date);
        return;
    }
    try {
        SchoolCalendar::parseDate(text);
        QFAIL("a date that does not exist was taken");
    } catch (const VelorinError &e) {
        QCOMPARE(e.text(), QString("Tarih geçersiz: \"%1\". Tarihi YYYY-AA-GG biçiminde, takvimde "
                                   "olan bir gün olarak giriniz.")
                               .arg(text));
    }
}

void TestSchoolCalendar::kindOfDay_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("timetable");

    const int ordinary = int(DayKind::Ordinary), holiday = int(DayKind::Holiday),
              special = int(DayKind::Special);
    // 15.01.2027 is a Friday with no holiday, so its timetable is the weekday row "Cuma" and the
    // name is empty.
    QTest::newRow("day before the break") << d("2027-01-15") << ordinary << ""
                                          << "Cuma";
    QTest::newRow("first day of the break") << d("2027-01-18") << holiday << "Yarıyıl Tatili"
                                            << "";
    // A weekend inside a holiday's range is still that holiday.
    QTest::newRow("weekend in the break") << d("2027-01-24") << holiday << "Yarıyıl Tatili"
                                          << "";
    QTest::newRow("last day of the break") << d("2027-01-29") << holiday << "Yarıyıl Tatili"
                                           << "";
    QTest::newRow("day after the break") << d("2027-02-01") << ordinary << ""
                                         << "Pazartesi";
    QTest::newRow("special day") << d("2026-12-16") << special << "Sınav Günü"
                                 << "Sınav Günü";
    // A special date can lend a weekday's row to another day: Saturday 19.12.2026 runs on
    // "Pazartesi".
    QTest::newRow("weekday's row lent to a Saturday") << d("2026-12-19") << special << "Pazartesi"
                                                      << "Pazartesi";
    // 20.01.2027 has a special date but lies in the break; the holiday wins, and no timetable is
    // given.
    QTest::newRow("special date inside a holiday") << d("2027-01-20") << holiday << "Yarıyıl Tatili"
                                                   << "";
    // 29.10.2026 lies in both "29 Ekim" and "Okul tatili"; the expected name is "29 Ekim", which
    // both starts earlier and was added first.
    QTest::newRow("holidays that overlap") << d("2026-10-29") << holiday << "29 Ekim"
                                           << "";
}

void TestSchoolCalendar::kindOfDay()
{
    QFETCH(QDate, date);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, timetable);
    m_calendar->addHoliday({-1, d("2026-10-28"), d("2026-10-29"), "29 Ekim"});
    m_calendar->addHoliday({-1, d("2027-01-18"), d("2027-01-29"), "Yarıyıl Tatili"});
    m_calendar->addHoliday({-1, d("2026-10-29"), d("2026-10-30"), "Okul tatili"});
    m_calendar->addSpecialTimetable("Sınav Günü");
    m_calendar->addSpecialDate({-1, d("2026-12-16"), "Sınav Günü"});
    m_calendar->addSpecialDate({-1, d("2026-12-19"), "Pazartesi"});
    m_calendar->addSpecialDate({-1, d("2027-01-20"), "Sınav Günü"});

    const CalendarDay day = m_calendar->dayOn(date);
    QCOMPARE(int(day.kind), kind);
    QCOMPARE(day.name, name);
    QCOMPARE(m_calendar->timetableFor(date), timetable);
    // holidayOn() must have a value exactly on the days dayOn() calls holidays.
    QCOMPARE(m_calendar->holidayOn(date).has_value(), kind == int(DayKind::Holiday));
}

void TestSchoolCalendar::specialTimetablesLiveBesideTheWeekdays()
{
    QSignalSpy changed(m_calendar.get(), &SchoolCalendar::changed);
    m_calendar->addSpecialTimetable("Yarım Gün");
    m_calendar->addSpecialTimetable("  Sınav \"A\" Günü'");
    QCOMPARE(changed.size(), 2);
    // In the order added, after the weekdays, which the list leaves out.
    QCOMPARE(m_calendar->specialTimetables(), (QStringList{"Yarım Gün", "Sınav \"A\" Günü'"}));
    // A new special timetable gets its own row in gunler, all 36 times set to "xx:xx".
    QCOMPARE(m_folder->storedDay("Sınav \"A\" Günü'"), QStringList(36, "xx:xx"));
    // The timetable's store reads a special row by name, as a weekday's.
    m_store->selectDayRow(m_store->editedDayRow(), "Yarım Gün");
    QCOMPARE(m_store->editedDayRow().value("toplanma"), QString("xx:xx"));
    QCOMPARE(m_store->editedDayRow().rowCount(), 1);
    // The installed weekday rows are left as they were.
    QCOMPARE(m_folder->storedDay("Pazartesi").first(), QString("08:25"));
}

void TestSchoolCalendar::renamedOrDeletedTimetableTakesItsDates()
{
    m_calendar->addSpecialTimetable("Sınav Günü");
    m_calendar->addSpecialTimetable("Yarım Gün");
    m_calendar->addSpecialDate({-1, d("2026-12-16"), "Sınav Günü"});
    m_calendar->addSpecialDate({-1, d("2026-12-17"), "Sınav Günü"});
    const qint64 half = m_calendar->addSpecialDate({-1, d("2026-12-18"), "Yarım Gün"});
    // A time set by hand shows that renaming keeps the row's contents.
    QVERIFY(m_folder->sql("UPDATE gunler SET toplanma = '09:00' WHERE gunler = 'Sınav Günü';"));

    m_calendar->renameSpecialTimetable("Sınav Günü", "Dönem Sonu Sınavı");
    QCOMPARE(m_calendar->specialTimetables(), (QStringList{"Dönem Sonu Sınavı", "Yarım Gün"}));
    QCOMPARE(m_folder->storedDay("Dönem Sonu Sınavı").first(), QString("09:00"));
    // Dates that used the old name now give the new one.
    QCOMPARE(m_calendar->timetableFor(d("2026-12-17")), QString("Dönem Sonu Sınavı"));

    m_calendar->removeSpecialTimetable("Dönem Sonu Sınavı");
    QCOMPARE(m_calendar->specialTimetables(), QStringList{"Yarım Gün"});
    // Deleting a timetable deletes its dates; only the date of "Yarım Gün" remains.
    QCOMPARE(m_calendar->specialDates(),
             (QList<SpecialDate>{SpecialDate{half, d("2026-12-18"), "Yarım Gün"}}));
    // 16.12.2026 is a Wednesday, so without its special date it falls back to "Çarşamba".
    QCOMPARE(m_calendar->timetableFor(d("2026-12-16")), QString("Çarşamba"));
    // The removed timetable's row is gone from gunler too.
    QCOMPARE(rawRows("SELECT count(*) FROM gunler"), QStringList{"8"});
}

void TestSchoolCalendar::nationalHolidaysOfTheSchoolYear_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("autumn");
    // A school year runs from 1 September to 31 August, so 31.08.2027 belongs to the year that
    // starts in 2026, and 31.08.2026 to the one before.
    QTest::newRow("first day of the school year") << d("2026-09-01") << 2026;
    QTest::newRow("last day of the school year") << d("2027-08-31") << 2026;
    QTest::newRow("summer before it") << d("2026-08-31") << 2025;
    QTest::newRow("spring, leap year") << d("2028-02-29") << 2027;
    QTest::newRow("on a holiday itself") << d("2026-10-29") << 2026;
}

void TestSchoolCalendar::nationalHolidaysOfTheSchoolYear()
{
    QFETCH(QDate, date);
    QFETCH(int, autumn);
    const int spring = autumn + 1;
    const auto day = [](int y, int m, int dd, const QString &name) {
        return Holiday{-1, QDate(y, m, dd), QDate(y, m, dd), name};
    };
    QCOMPARE(schoolYearStart(date), QDate(autumn, 9, 1));
    // Seven holidays: 29 Ekim in the autumn year and the other six in the following year, in date
    // order.
    QCOMPARE(nationalHolidays(date),
             (QList<Holiday>{
                 day(autumn, 10, 29, "29 Ekim Cumhuriyet Bayramı"),
                 day(spring, 1, 1, "1 Ocak Yılbaşı"),
                 day(spring, 4, 23, "23 Nisan Ulusal Egemenlik ve Çocuk Bayramı"),
                 day(spring, 5, 1, "1 Mayıs Emek ve Dayanışma Günü"),
                 day(spring, 5, 19, "19 Mayıs Atatürk'ü Anma, Gençlik ve Spor Bayramı"),
                 day(spring, 7, 15, "15 Temmuz Demokrasi ve Millî Birlik Günü"),
                 day(spring, 8, 30, "30 Ağustos Zafer Bayramı"),
             }));
}

void TestSchoolCalendar::nationalHolidaysAddedOnceAllAtOnce()
{
    // One already there; one on the same day under another name is not it.
    m_calendar->addHoliday({-1, d("2027-01-01"), d("2027-01-01"), "1 Ocak Yılbaşı"});
    // Same day but a different name, so it does not count as the national holiday. Seven minus the
    // one exact match leaves 6 to add.
    m_calendar->addHoliday({-1, d("2027-04-23"), d("2027-04-23"), "23 Nisan"});
    QSignalSpy changed(m_calendar.get(), &SchoolCalendar::changed);

    QCOMPARE(m_calendar->addNationalHolidays(d("2026-12-17")), 6);
    // All six are added with a single changed() signal.
    QCOMPARE(changed.size(), 1);
    // 2 typed + 6 added = 8.
    QCOMPARE(m_calendar->holidays().size(), 8);
    QCOMPARE(m_calendar->holidayOn(d("2027-08-30"))->name, QString("30 Ağustos Zafer Bayramı"));

    const QString before = tables();
    // Another date in the same school year finds all seven stored: it returns 0, emits no signal
    // and writes nothing.
    QCOMPARE(m_calendar->addNationalHolidays(d("2027-06-01")), 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(tables(), before);
    // The next school year's are its own.
    QCOMPARE(m_calendar->addNationalHolidays(d("2027-09-01")), 7);
}

void TestSchoolCalendar::olderFileGetsTheCalendarTables()
{
    // The store is closed before its file is altered underneath it.
    m_calendar.reset();
    m_store.reset();
    // Without these two tables, the file stands for one written before the calendar existed;
    // opening the store must create them again.
    QVERIFY(m_folder->sql("DROP TABLE tatiller; DROP TABLE ozelgunler;"));
    m_store = std::make_unique<Store>(m_folder->path());
    m_store->openStore();
    m_calendar = std::make_unique<SchoolCalendar>(*m_store);
    QCOMPARE(m_calendar->holidays(), QList<Holiday>());
    QCOMPARE(m_calendar->dayOn(d("2026-12-17")).kind, DayKind::Ordinary);
    m_calendar->addHoliday({-1, d("2026-12-17"), d("2026-12-17"), "Kar tatili"});
    QCOMPARE(rawRows("SELECT baslangic, bitis, ad FROM tatiller"),
             QStringList{"2026-12-17|2026-12-17|Kar tatili"});
    // The recreated special-date table starts empty.
    QCOMPARE(rawRows("SELECT count(*) FROM ozelgunler"), QStringList{"0"});
}

// No widgets here, so QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestSchoolCalendar)
#include "TestSchoolCalendar.moc"
