// Calendar files (.ics) read as the holidays of one school year: what a
// school calendar or a calendar program's export holds (Google Calendar,
// Outlook and Thunderbird files in calendars/), line endings, folded lines,
// cancelled and moved instances and every kind of repeat rule included; and
// hostile files, which must give a bounded answer. The file is read on a
// thread of its own.

#include "TempFolder.h"
#include "core/Errors.h"
#include "schedule/CalendarFile.h"
#include "schedule/CalendarFileReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <semaphore>
#include <thread>

namespace {

const QDate Today(2026, 12, 17); // in the school year 2026-2027

// An iCalendar text from lines, with the CR LF line ends the format asks for.
QByteArray calendar(const QStringList &lines)
{
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

// An event; one without a UID of its own gets one made from its properties.
QStringList vevent(const QStringList &properties)
{
    QStringList lines{"BEGIN:VEVENT"};
    if (properties.filter(QRegularExpression("^UID:")).isEmpty())
        lines << "UID:" + QString::number(qHash(properties.join(';')));
    return lines + properties + QStringList{"DTSTAMP:20260901T080000Z", "END:VEVENT"};
}

QByteArray wrapped(const QList<QStringList> &events)
{
    QStringList lines{"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Okul//Takvim//TR"};
    for (const QStringList &e : events)
        lines += e;
    lines << "END:VCALENDAR";
    return calendar(lines);
}

// An all-day event from its first day and the properties after it.
QStringList allDay(const QString &start, const QString &name, const QStringList &more = {})
{
    return vevent(QStringList{"DTSTART;VALUE=DATE:" + start, "SUMMARY:" + name} + more);
}

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VELORIN_SOURCE_DIR "/tests/schedule/calendars/") +
               QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", name);
    return file.readAll();
}

// "2026-10-29 Cumhuriyet Bayramı", "2027-01-25..2027-02-05 Yarıyıl Tatili".
QStringList lines(const QList<Holiday> &holidays)
{
    QStringList out;
    for (const Holiday &h : holidays) {
        QString days = h.start.toString(Qt::ISODate);
        if (h.end != h.start)
            days += ".." + h.end.toString(Qt::ISODate);
        out << days + ' ' + h.name;
    }
    return out;
}

QString refusal(const QByteArray &content, const QDate &today = Today)
{
    try {
        const CalendarFileHolidays read = holidaysFromCalendarFile(content, today);
        return QString("%1 holidays, %2 too long")
            .arg(read.holidays.size())
            .arg(read.tooLong.size());
    } catch (const VelorinError &e) {
        return e.text();
    }
}

} // namespace

class TestCalendarFile : public QObject
{
    Q_OBJECT

private slots:
    void holidaysOfOneSchoolYear_data();
    void holidaysOfOneSchoolYear();
    void refused_data();
    void refused();
    void bigFileRefusedUnread();
    void stoppedWhenAsked();
    void readerWorksOffTheCallersThread();
    void readerGoneWhileReading();
};

void TestCalendarFile::holidaysOfOneSchoolYear_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("schoolYear");
    QTest::addColumn<QStringList>("holidays");
    QTest::addColumn<QStringList>("tooLong");

    // Yearly, weekly, daily and monthly rules; an instance left out by
    // EXDATE, one cancelled and one moved by RECURRENCE-ID; a cancelled
    // event; a timed one; one of last year; a yearly day already past.
    QTest::newRow("Google Calendar")
        << fixture("google.ics") << Today << 2026
        << QStringList{"2026-10-29 Cumhuriyet Bayramı",
                       "2026-11-09..2026-11-13 Birinci Dönem Ara Tatili (Millî Eğitim Bakanlığı "
                       "çalışma takvimine göre)",
                       "2026-11-20 Cuma Tatili",
                       "2026-11-24 Öğretmenler Günü",
                       "2026-12-04 Cuma Tatili",
                       "2026-12-17 Cuma Tatili (perşembeye alındı)",
                       "2026-12-25 Cuma Tatili",
                       "2027-01-01 Yılbaşı",
                       "2027-01-25..2027-02-05 Yarıyıl Tatili",
                       "2027-03-09 Ramazan Bayramı",
                       "2027-03-10 Ramazan Bayramı",
                       "2027-03-11 Ramazan Bayramı",
                       "2027-04-15 Okul Gelişim Günü",
                       "2027-05-15 Okul Gelişim Günü"}
        << QStringList();
    // A fortnightly rule with an UNTIL in UTC time, an EXDATE and an
    // instance moved a day on; a daily rule with COUNT; a time zone.
    QTest::newRow("Outlook") << fixture("outlook.ics") << Today << 2026
                             << QStringList{"2026-09-21 Uyum Haftası Pazartesi Tatili",
                                            "2026-10-06 Uyum Haftası Salı Tatili",
                                            "2026-10-29 Cumhuriyet Bayramı",
                                            "2026-12-30 Dönem Sonu Değerlendirme",
                                            "2027-05-16 Kurban Bayramı",
                                            "2027-05-17 Kurban Bayramı",
                                            "2027-05-18 Kurban Bayramı",
                                            "2027-05-19 Kurban Bayramı"}
                             << QStringList();
    // A daily rule with UNTIL, EXDATE, RDATE and a cancelled instance; a
    // summer holiday that runs into the next school year is taken whole.
    const QStringList thunderbird{
        "2027-03-29 İkinci Dönem Ara Tatili", "2027-03-30 İkinci Dönem Ara Tatili",
        "2027-04-02 İkinci Dönem Ara Tatili", "2027-04-05 İkinci Dönem Ara Tatili",
        "2027-05-01 Emek ve Dayanışma Günü",  "2027-06-26..2027-09-12 Yaz Tatili"};
    QTest::newRow("Thunderbird") << fixture("thunderbird.ics") << Today << 2026 << thunderbird
                                 << QStringList();
    // Read at the summer's end, still the school year that ends on 31 August.
    QTest::newRow("Thunderbird on 31 August")
        << fixture("thunderbird.ics") << QDate(2027, 8, 31) << 2026 << thunderbird << QStringList();
    // A day later the yearly day repeats, and the summer still reaches in.
    QTest::newRow("Thunderbird a year on")
        << fixture("thunderbird.ics") << QDate(2027, 9, 1) << 2027
        << QStringList{"2027-06-26..2027-09-12 Yaz Tatili", "2028-05-01 Emek ve Dayanışma Günü"}
        << QStringList();

    // The file as a hand-written one may be: a byte order mark, a folded
    // and escaped summary, a length instead of an end, no summary.
    QTest::newRow("hand-written")
        << "\xEF\xBB\xBF" +
               wrapped({
                   vevent({"DTSTART;VALUE=DATE:20270118", "DTEND;VALUE=DATE:20270201",
                           "SUMMARY:Yarıyıl Tatili"}),
                   vevent({"DTSTART;VALUE=DATE:20270330", "SUMMARY:Ramazan Bayramı\\, arife günü ",
                           " öğleden sonra; \"İdari izin\""}),
                   vevent(
                       {"DTSTART;VALUE=DATE:20270527", "DURATION:P4D", "SUMMARY:Kurban Bayramı"}),
                   vevent({"DTSTART;VALUE=DATE:20270305"}),
                   // An end before the start: one day.
                   vevent({"DTSTART;VALUE=DATE:20270604", "DTEND;VALUE=DATE:20270601",
                           "SUMMARY:Ters"}),
               })
        << Today << 2026
        << QStringList{"2027-01-18..2027-01-31 Yarıyıl Tatili", "2027-03-05 Adsız tatil",
                       "2027-03-30 Ramazan Bayramı, arife günü öğleden sonra; \"İdari izin\"",
                       "2027-05-27..2027-05-30 Kurban Bayramı", "2027-06-04 Ters"}
        << QStringList();
    QTest::newRow("line feeds only")
        << wrapped({allDay("20261029", "Cumhuriyet Bayramı", {"DTEND;VALUE=DATE:20261030"})})
               .replace("\r\n", "\n")
        << Today << 2026 << QStringList{"2026-10-29 Cumhuriyet Bayramı"} << QStringList();
    // The same file twice, as two calendars in one file.
    QTest::newRow("every holiday once")
        << wrapped({allDay("20261029", "Cumhuriyet Bayramı")}) +
               wrapped({allDay("20261029", "Cumhuriyet Bayramı")})
        << Today << 2026 << QStringList{"2026-10-29 Cumhuriyet Bayramı"} << QStringList();
    // A rule of each kind, and one with INTERVAL; a moved instance that is
    // timed now is no holiday.
    QTest::newRow("every rule")
        << wrapped({allDay("20261102", "Günlük", {"RRULE:FREQ=DAILY;INTERVAL=2;COUNT=3"}),
                    allDay("20261201", "Haftalık",
                           {"RRULE:FREQ=WEEKLY;UNTIL=20261231;BYDAY=TU,TH", "UID:haftalik"}),
                    vevent({"UID:haftalik", "RECURRENCE-ID;VALUE=DATE:20261210",
                            "DTSTART:20261210T090000", "SUMMARY:Haftalık"}),
                    allDay("20260915", "Aylık", {"RRULE:FREQ=MONTHLY;BYDAY=-1FR;COUNT=2"}),
                    allDay("19990301", "Yıllık", {"RRULE:FREQ=YEARLY;INTERVAL=4"})})
        << Today << 2026
        << QStringList{"2026-09-25 Aylık",    "2026-10-30 Aylık",    "2026-11-02 Günlük",
                       "2026-11-04 Günlük",   "2026-11-06 Günlük",   "2026-12-01 Haftalık",
                       "2026-12-03 Haftalık", "2026-12-08 Haftalık", "2026-12-15 Haftalık",
                       "2026-12-17 Haftalık", "2026-12-22 Haftalık", "2026-12-24 Haftalık",
                       "2026-12-29 Haftalık", "2026-12-31 Haftalık", "2027-03-01 Yıllık"}
        << QStringList();
    // RDATE without a rule adds days to the first.
    QTest::newRow("RDATE alone")
        << wrapped({allDay("20261029", "Cumhuriyet Bayramı",
                           {"RDATE;VALUE=DATE:20261030,20261031", "EXDATE;VALUE=DATE:20261031"})})
        << Today << 2026
        << QStringList{"2026-10-29 Cumhuriyet Bayramı", "2026-10-30 Cumhuriyet Bayramı"}
        << QStringList();
    // A moved instance without its event in the file is a holiday of its own.
    QTest::newRow("moved instance alone")
        << wrapped({allDay("20261106", "Taşınan", {"RECURRENCE-ID;VALUE=DATE:20261105"})}) << Today
        << 2026 << QStringList{"2026-11-06 Taşınan"} << QStringList();

    // Which school year: today's when the file has a holiday in it, else the
    // nearest; of two as near, the later.
    const QList<QStringList> twoYears{allDay("20251029", "Geçen yıl"),
                                      allDay("20271029", "Gelecek yıl")};
    QTest::newRow("next year's file read in the summer")
        << wrapped({allDay("20271029", "Cumhuriyet Bayramı")}) << QDate(2027, 8, 20) << 2027
        << QStringList{"2027-10-29 Cumhuriyet Bayramı"} << QStringList();
    QTest::newRow("last year's file")
        << wrapped({allDay("20251029", "Cumhuriyet Bayramı")}) << Today << 2025
        << QStringList{"2025-10-29 Cumhuriyet Bayramı"} << QStringList();
    QTest::newRow("as near before as after")
        << wrapped(twoYears) << Today << 2027 << QStringList{"2027-10-29 Gelecek yıl"}
        << QStringList();
    QTest::newRow("a file of several years")
        << wrapped(twoYears + QList<QStringList>{allDay("20270101", "Bu yıl")}) << Today << 2026
        << QStringList{"2027-01-01 Bu yıl"} << QStringList();
    // A cancelled event does not make its year the file's.
    QTest::newRow("only cancelled this year")
        << wrapped({allDay("20261029", "İptal", {"STATUS:CANCELLED"}),
                    allDay("20271029", "Gelecek yıl")})
        << Today << 2027 << QStringList{"2027-10-29 Gelecek yıl"} << QStringList();

    // Hostile files give a bounded answer.
    QList<QStringList> fromYearOne;
    for (int i = 1; i <= 32; ++i)
        fromYearOne << allDay(QString("000103%1").arg(i % 28 + 1, 2, 10, QChar('0')),
                              QString("Olay %1").arg(i), {"RRULE:FREQ=YEARLY"});
    QStringList yearOneDays;
    for (int i = 1; i <= 32; ++i)
        yearOneDays << QString("2027-03-%1 Olay %2").arg(i % 28 + 1, 2, 10, QChar('0')).arg(i);
    std::stable_sort(yearOneDays.begin(), yearOneDays.end(),
                     [](const QString &a, const QString &b) { return a.left(10) < b.left(10); });
    QTest::newRow("32 yearly events from the year 1")
        << wrapped(fromYearOne) << Today << 2026 << yearOneDays << QStringList();
    // Longer than a school year: left out and named.
    QTest::newRow("an event to the year 9999")
        << wrapped({allDay("20260901", "Sonsuz tatil", {"DTEND;VALUE=DATE:99991231"}),
                    allDay("20261029", "Cumhuriyet Bayramı")})
        << Today << 2026 << QStringList{"2026-10-29 Cumhuriyet Bayramı"}
        << QStringList{"2026-09-01..9999-12-30 Sonsuz tatil"};
    QTest::newRow("nothing but a year-long event")
        << wrapped({allDay("20260901", "Bütün yıl", {"DURATION:P366D"})}) << Today << 0
        << QStringList() << QStringList{"2026-09-01..2027-09-01 Bütün yıl"};
    QTest::newRow("a school year long is still a holiday")
        << wrapped({allDay("20260901", "Bütün yıl", {"DTEND;VALUE=DATE:20270901"})}) << Today
        << 2026 << QStringList{"2026-09-01..2027-08-31 Bütün yıl"} << QStringList();
    // A rule that matches no day at all, which libical's iterator would
    // look for day by day up to the year 2582.
    QTest::newRow("a rule that never matches")
        << wrapped({allDay("00010101", "Hiç", {"RRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30"}),
                    allDay("20261029", "Cumhuriyet Bayramı")})
        << Today << 2026 << QStringList{"2026-10-29 Cumhuriyet Bayramı"} << QStringList();
    // Steps smaller than a day mean nothing for a day's event.
    QTest::newRow("hourly") << wrapped({allDay("20261101", "Saatlik", {"RRULE:FREQ=HOURLY"}),
                                        allDay("20261029", "Cumhuriyet Bayramı")})
                            << Today << 2026 << QStringList{"2026-10-29 Cumhuriyet Bayramı"}
                            << QStringList();
    QTest::newRow("a long name is cut")
        << wrapped({allDay("20261029", QString(300, 'a'))}) << Today << 2026
        << QStringList{"2026-10-29 " + QString(99, 'a') + "…"} << QStringList();
}

void TestCalendarFile::holidaysOfOneSchoolYear()
{
    QFETCH(QByteArray, content);
    QFETCH(QDate, today);
    QFETCH(int, schoolYear);
    QFETCH(QStringList, holidays);
    QFETCH(QStringList, tooLong);

    const CalendarFileHolidays read = holidaysFromCalendarFile(content, today);
    QCOMPARE(lines(read.holidays), holidays);
    QCOMPARE(lines(read.tooLong), tooLong);
    QCOMPARE(read.schoolYear, schoolYear);
    for (const Holiday &h : read.holidays)
        QCOMPARE(h.id, -1);
}

void TestCalendarFile::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QString notCalendar = "Dosya bir takvim dosyası değil.";
    const QString nothing = "Dosyada tüm gün süren etkinlik yok.";
    const QString noYear = "Dosyadaki etkinliklerin hiçbiri 2021-2022 ile 2031-2032 öğretim "
                           "yılları arasında bir tatil vermiyor.";
    const QString tooMany = "Takvim dosyası 2026-2027 öğretim yılı için çok fazla tatil veriyor "
                            "(en çok 200 tatil alınır); dosya alınmadı.";

    QTest::newRow("empty") << QByteArray() << notCalendar;
    QTest::newRow("plain text") << QByteArray("Tatiller: 29 Ekim, 1 Ocak\n") << notCalendar;
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << notCalendar;
    QTest::newRow("an address card")
        << calendar({"BEGIN:VCARD", "VERSION:3.0", "FN:Okul Müdürü", "END:VCARD"}) << notCalendar;
    QTest::newRow("no events") << wrapped({}) << nothing;
    QTest::newRow("timed events only")
        << wrapped({vevent({"DTSTART:20261215T090000", "SUMMARY:Veli toplantısı"})}) << nothing;
    QTest::newRow("a yearly day long past")
        << wrapped({allDay("20100101", "Eski", {"RRULE:FREQ=YEARLY;UNTIL=20150101"})}) << noYear;
    QTest::newRow("cancelled only")
        << wrapped({allDay("20261029", "İptal", {"STATUS:CANCELLED"})}) << noYear;
    // A weekly event whose every instance is cancelled one by one.
    QTest::newRow("every instance cancelled")
        << wrapped({allDay("20261102", "Haftalık", {"UID:h", "RRULE:FREQ=WEEKLY;COUNT=2"}),
                    vevent({"UID:h", "RECURRENCE-ID;VALUE=DATE:20261102", "STATUS:CANCELLED",
                            "DTSTART;VALUE=DATE:20261102"}),
                    vevent({"UID:h", "RECURRENCE-ID;VALUE=DATE:20261109", "STATUS:CANCELLED",
                            "DTSTART;VALUE=DATE:20261109"})})
        << noYear;
    QTest::newRow("a daily rule without end")
        << wrapped({allDay("20260901", "Her gün", {"RRULE:FREQ=DAILY"})}) << tooMany;
    QTest::newRow("COUNT=100000") << wrapped({allDay("20260901", "Her gün",
                                                     {"RRULE:FREQ=DAILY;COUNT=100000"})})
                                  << tooMany;
    QTest::newRow("COUNT=100000 from the year 1")
        << wrapped({allDay("00010101", "Her gün", {"RRULE:FREQ=DAILY;COUNT=100000"})}) << noYear;
    QList<QStringList> manyCounted;
    for (int i = 0; i < 60; ++i)
        manyCounted << allDay("20000101", QString("Sayılı %1").arg(i),
                              {"RRULE:FREQ=DAILY;COUNT=5000"});
    QTest::newRow("too many steps")
        << wrapped(manyCounted)
        << "Takvim dosyasındaki tekrar eden etkinlikler çok fazla gün veriyor; dosya alınmadı.";
    QByteArray big = wrapped({allDay("20261029", "Cumhuriyet Bayramı")});
    big.insert(big.indexOf("BEGIN:VEVENT"), QByteArray(CalendarFileLimits::MaxFileBytes, ' '));
    QTest::newRow("tens of megabytes") << big << "Takvim dosyası çok büyük (en çok 20 MB okunur).";
}

void TestCalendarFile::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QCOMPARE(refusal(content), message);
}

void TestCalendarFile::bigFileRefusedUnread()
{
    // A file of a gigabyte, without the disk space: refused by its size.
    TempFolder folder;
    QFile file(folder.file("takvim.ics"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCALENDAR\r\n");
    QVERIFY(file.resize(qint64(1) << 30));
    file.close();
    try {
        readCalendarFile(file.fileName(), Today);
        QFAIL("read");
    } catch (const VelorinError &e) {
        QCOMPARE(e.text(), "Takvim dosyası çok büyük (en çok 20 MB okunur).");
    }
    try {
        readCalendarFile(folder.file("yok.ics"), Today);
        QFAIL("read");
    } catch (const VelorinError &e) {
        QVERIFY2(e.text().startsWith("Takvim dosyası okunamadı: yok.ics\n"), qPrintable(e.text()));
    }
}

void TestCalendarFile::stoppedWhenAsked()
{
    const std::atomic_bool stop{true};
    try {
        holidaysFromCalendarFile(fixture("google.ics"), Today, &stop);
        QFAIL("read");
    } catch (const VelorinError &e) {
        QCOMPARE(e.text(), "Takvim dosyasının okunması durduruldu.");
    }
}

void TestCalendarFile::readerWorksOffTheCallersThread()
{
    std::binary_semaphore release(0);
    std::thread::id readOn;
    CalendarFileReader reader(
        [&](const QString &path, const QDate &today, const std::atomic_bool *) {
            readOn = std::this_thread::get_id();
            // Held until the caller has got on with its own work.
            if (!release.try_acquire_for(std::chrono::seconds(30)))
                throw VelorinError("never released");
            if (path == "bozuk.ics")
                throw VelorinError("Dosya bir takvim dosyası değil.");
            return CalendarFileHolidays{schoolYearOf(today), {{-1, today, today, path}}, {}};
        });
    QSignalSpy read(&reader, &CalendarFileReader::fileRead);
    QSignalSpy failed(&reader, &CalendarFileReader::readFailed);

    QVERIFY(reader.start("takvim.ics", Today));
    QVERIFY(reader.isReading());
    QVERIFY(!reader.start("ikinci.ics", Today)); // one at a time
    release.release();
    QVERIFY(read.wait(10000));
    QVERIFY(readOn != std::this_thread::get_id());
    QVERIFY(!reader.isReading());
    const auto holidays = read.first().first().value<CalendarFileHolidays>();
    QCOMPARE(lines(holidays.holidays), QStringList{"2026-12-17 takvim.ics"});
    QCOMPARE(holidays.schoolYear, 2026);

    QVERIFY(reader.start("bozuk.ics", Today));
    release.release();
    QVERIFY(failed.wait(10000));
    QCOMPARE(failed.first().first().toString(), "Dosya bir takvim dosyası değil.");
    QCOMPARE(read.size(), 1);
}

void TestCalendarFile::readerGoneWhileReading()
{
    std::atomic_bool stopSeen{false};
    std::binary_semaphore started(0);
    auto reader = std::make_unique<CalendarFileReader>(
        [&](const QString &, const QDate &, const std::atomic_bool *stop) {
            started.release();
            while (!*stop)
                std::this_thread::yield();
            stopSeen = true;
            throw VelorinError("Takvim dosyasının okunması durduruldu.");
            return CalendarFileHolidays{};
        });
    QSignalSpy failed(reader.get(), &CalendarFileReader::readFailed);
    QVERIFY(reader->start("takvim.ics", Today));
    QVERIFY(started.try_acquire_for(std::chrono::seconds(10)));
    reader.reset();
    QVERIFY(stopSeen);
    QCoreApplication::processEvents();
    QCOMPARE(failed.size(), 0);
}

QTEST_GUILESS_MAIN(TestCalendarFile)
#include "TestCalendarFile.moc"
