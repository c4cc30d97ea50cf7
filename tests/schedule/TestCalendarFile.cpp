// Calendar files (.ics) read as holidays: what a school calendar or a
// calendar program's export holds, line endings and folded lines included.

#include "core/Errors.h"
#include "schedule/CalendarFile.h"

#include <QTest>

namespace {

const QDate Today(2026, 12, 17);

// An iCalendar text from lines, with the CR LF line ends the format asks for.
QByteArray calendar(const QStringList &lines)
{
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

QStringList vevent(const QStringList &properties)
{
    return QStringList{"BEGIN:VEVENT", "UID:" + QString::number(qHash(properties.join(';')))} +
           properties + QStringList{"DTSTAMP:20260901T080000Z", "END:VEVENT"};
}

QByteArray wrapped(const QList<QStringList> &events)
{
    QStringList lines{"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Okul//Takvim//TR"};
    for (const QStringList &e : events)
        lines += e;
    lines << "END:VCALENDAR";
    return calendar(lines);
}

Holiday holiday(const char *start, const char *end, const QString &name)
{
    return {-1, QDate::fromString(start, Qt::ISODate), QDate::fromString(end, Qt::ISODate), name};
}

} // namespace

class TestCalendarFile : public QObject
{
    Q_OBJECT

private slots:
    void allDayEventsBecomeHolidays();
    void notACalendarOrNothingToTake_data();
    void notACalendarOrNothingToTake();
};

void TestCalendarFile::allDayEventsBecomeHolidays()
{
    // Some programs write a byte order mark first.
    const QByteArray file =
        "\xEF\xBB\xBF" +
        wrapped({
            // One day: the end is exclusive.
            vevent({"DTSTART;VALUE=DATE:20261029", "DTEND;VALUE=DATE:20261030",
                    "SUMMARY:29 Ekim Cumhuriyet Bayramı"}),
            // Two weeks, over a month's end.
            vevent({"DTSTART;VALUE=DATE:20270118", "DTEND;VALUE=DATE:20270201",
                    "SUMMARY:Yarıyıl Tatili"}),
            // A timed meeting is no holiday.
            vevent(
                {"DTSTART:20261215T090000Z", "DTEND:20261215T100000Z", "SUMMARY:Zümre toplantısı"}),
            // No end: one day. The summary is folded and escaped, as exports write it.
            vevent({"DTSTART;VALUE=DATE:20270330", "SUMMARY:Ramazan Bayramı\\, arife günü ",
                    " öğleden sonra; \"İdari izin\""}),
            // A length instead of an end.
            vevent({"DTSTART;VALUE=DATE:20270527", "DURATION:P4D", "SUMMARY:Kurban Bayramı"}),
            // Every year: its days from today to two years on.
            vevent({"DTSTART;VALUE=DATE:20200101", "DTEND;VALUE=DATE:20200102", "RRULE:FREQ=YEARLY",
                    "SUMMARY:Yılbaşı"}),
            // Every week is no holiday.
            vevent(
                {"DTSTART;VALUE=DATE:20260907", "RRULE:FREQ=WEEKLY", "SUMMARY:Pazartesi nöbeti"}),
            vevent({"DTSTART;VALUE=DATE:20270305"}),
        });

    QCOMPARE(holidaysFromCalendarFile(file, Today),
             (QList<Holiday>{
                 holiday("2026-10-29", "2026-10-29", "29 Ekim Cumhuriyet Bayramı"),
                 holiday("2027-01-18", "2027-01-31", "Yarıyıl Tatili"),
                 holiday("2027-03-30", "2027-03-30",
                         "Ramazan Bayramı, arife günü öğleden sonra; \"İdari izin\""),
                 holiday("2027-05-27", "2027-05-30", "Kurban Bayramı"),
                 holiday("2027-01-01", "2027-01-01", "Yılbaşı"),
                 holiday("2028-01-01", "2028-01-01", "Yılbaşı"),
                 holiday("2027-03-05", "2027-03-05", "Adsız tatil"),
             }));
}

void TestCalendarFile::notACalendarOrNothingToTake_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QString notCalendar = "Dosya bir takvim dosyası değil.";
    const QString nothing = "Dosyada tüm gün süren etkinlik yok.";

    QTest::newRow("empty") << QByteArray() << notCalendar;
    QTest::newRow("plain text") << QByteArray("Tatiller: 29 Ekim, 1 Ocak\n") << notCalendar;
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << notCalendar;
    QTest::newRow("an address card")
        << calendar({"BEGIN:VCARD", "VERSION:3.0", "FN:Okul Müdürü", "END:VCARD"}) << notCalendar;
    QTest::newRow("no events") << wrapped({}) << nothing;
    QTest::newRow("timed events only")
        << wrapped({vevent({"DTSTART:20261215T090000", "SUMMARY:Veli toplantısı"})}) << nothing;
    QTest::newRow("a yearly day long past its window")
        << wrapped({vevent({"DTSTART;VALUE=DATE:20200101", "RRULE:FREQ=YEARLY;UNTIL=20220101",
                            "SUMMARY:Eski"})})
        << nothing;
}

void TestCalendarFile::notACalendarOrNothingToTake()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    try {
        const QList<Holiday> holidays = holidaysFromCalendarFile(content, Today);
        QFAIL(qPrintable(QString("%1 holidays read").arg(holidays.size())));
    } catch (const VelorinError &e) {
        QCOMPARE(e.text(), message);
    }
}

QTEST_GUILESS_MAIN(TestCalendarFile)
#include "TestCalendarFile.moc"
