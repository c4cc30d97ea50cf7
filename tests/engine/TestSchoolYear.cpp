// A school year on simulated time with the shipped timetable, in a local time
// zone with summer time: 190 school days, both summer-time switches, a clock
// set back two minutes, a wake from three hours of sleep and every midnight.
// Every slot rings once in its own minute with its own file; a minute that
// comes again (the clock set back to more than a minute before it, the
// autumn hour that repeats) rings again; a minute that never comes (slept
// through, the spring hour that is skipped) never rings.
//
// The year runs again with a school calendar: no bell and no break music on
// a holiday (29 Ekim, a two-week semester break, a day made a holiday in its
// morning), an exam day's own times on its dates, every other day as before.
//
// Both years run on the one-second ticks and again with the clock tick
// asleep on a wall-clock alarm between the things due: the same bells ring.

#include "EngineFixture.h"

#include "schedule/SchoolCalendar.h"
#include "store/Schema.h"

#include <QLoggingCategory>
#include <QMap>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

namespace {

using Schema::BellKind;

const QDate FirstDay(2024, 9, 9); // a Monday
const int SchoolDays = 190;
// Summer time ends on this Sunday (03:00 becomes 02:00) and starts on the
// other (02:00 becomes 03:00).
const QDate AutumnSwitch(2024, 10, 27);
const QDate SpringSwitch(2025, 3, 30);
// On Sundays the assembly bell is moved into the hour the switches touch.
const QTime SundayBell(2, 30);
// The clock is set back two minutes just after this slot has rung.
const QDate SetBackDay(2024, 11, 12);
const QTime SetBackSlot(9, 20);
// The PC sleeps from 09:00:30 to 12:00:30 on this day.
const QDate SleepDay(2025, 2, 12);
const QTime SleepFrom(9, 0, 30);
const QTime WakeAt(12, 0, 30);

// The school calendar: holidays stored before the start, one made at 07:00
// on its own day, and an exam day's times on a Wednesday and a Saturday.
const QDate RepublicDay(2024, 10, 29); // a Tuesday
const QDate BreakFirst(2025, 1, 20);
const QDate BreakLast(2025, 1, 31);
const QDate SnowDay(2024, 12, 5);
const QTime SnowDayDeclared(7, 0);
const QList<QDate> ExamDays{QDate(2024, 11, 20), QDate(2025, 3, 8)};
const QString ExamTimes = QStringLiteral("toplanma = '09:00', \"1dogretm\" = '09:05', "
                                         "\"1dcikis\" = '09:45', \"2dogrenci\" = '10:00', "
                                         "\"2dogretmen\" = '10:05', \"2dcikis\" = '10:45'");

bool isHoliday(const QDate &date)
{
    return date == RepublicDay || date == SnowDay || (date >= BreakFirst && date <= BreakLast);
}

struct SlotFile
{
    QString column;
    BellEngine::Bell bell; // whose file it rings
};

QList<SlotFile> slotFiles()
{
    using Bell = BellEngine::Bell;
    QList<SlotFile> out{{"toplanma", Bell::Assembly}};
    for (int lesson = 1; lesson <= Schema::LessonCount; ++lesson) {
        if (lesson > 1)
            out.append({Schema::slotColumn(lesson, BellKind::StudentEntry), Bell::Student});
        out.append({Schema::slotColumn(lesson, BellKind::TeacherEntry), Bell::Teacher});
        out.append({Schema::slotColumn(lesson, BellKind::LessonExit), Bell::Exit});
    }
    return out;
}

struct Slot
{
    QTime time;
    QString file;
};

QString key(const QDate &date, const QTime &time, const QString &file)
{
    return date.toString(Qt::ISODate) + QLatin1Char(' ') + time.toString("HH:mm") +
           QLatin1Char(' ') + file;
}

} // namespace

class TestSchoolYear : public QObject
{
    Q_OBJECT
private slots:
    // A year of the bell log's lines would bury the counts.
    void initTestCase() { QLoggingCategory::setFilterRules("velorin.bells.info=false"); }
    void shippedTimetableRingsAllYear_data();
    void shippedTimetableRingsAllYear();
};

void TestSchoolYear::shippedTimetableRingsAllYear_data()
{
    QTest::addColumn<bool>("withCalendar");
    QTest::addColumn<bool>("onAlarm");
    QTest::newRow("weekly timetable") << false << false;
    QTest::newRow("holidays and exam days") << true << false;
    // The same year with the clock tick asleep between the things due.
    QTest::newRow("weekly timetable, alarm") << false << true;
    QTest::newRow("holidays and exam days, alarm") << true << true;
}

void TestSchoolYear::shippedTimetableRingsAllYear()
{
    QFETCH(bool, withCalendar);
    QFETCH(bool, onAlarm);
    const QTimeZone zone("Europe/Berlin");
    QVERIFY2(zone.isValid(), "the time zone data (tzdata) is needed");
    const auto at = [&](const QDate &date, const QTime &time) {
        return QDateTime(date, time, zone);
    };
    // The switches are where this test expects them.
    QCOMPARE(at(AutumnSwitch, QTime(1, 59)).secsTo(at(AutumnSwitch, QTime(3, 1))),
             qint64(2 * 3600 + 120));
    QCOMPARE(at(SpringSwitch, QTime(1, 59)).secsTo(at(SpringSwitch, QTime(3, 1))), qint64(120));

    EngineFixture f(at(FirstDay.addDays(-1), QTime(23, 59, 30)));
    QVERIFY(f.databaseReady);
    if (onAlarm)
        f.sleepOnAlarm();
    QVERIFY(f.folder.sql(QStringLiteral("UPDATE gunler SET toplanma = '%1' WHERE gunler = 'Pazar';")
                             .arg(SundayBell.toString("HH:mm"))));
    if (withCalendar) {
        // Stored as the page stores them; the break music on after every lesson.
        QVERIFY(f.folder.sql(
            "INSERT INTO tatiller (baslangic, bitis, ad) VALUES "
            "('2024-10-29', '2024-10-29', '29 Ekim Cumhuriyet Bayramı'), "
            "('2025-01-20', '2025-01-31', 'Yarıyıl Tatili');"
            "INSERT INTO gunler (gunler) VALUES ('Sınav Günü');"
            "UPDATE gunler SET " +
            ExamTimes +
            " WHERE gunler = 'Sınav Günü';"
            "INSERT INTO ozelgunler (tarih, gunler) VALUES ('2024-11-20', 'Sınav Günü'), "
            "('2025-03-08', 'Sınav Günü');"
            "UPDATE calmasuresi SET muzikcalsin = 'True', ten1 = 'True', ten2 = 'True', "
            "ten3 = 'True', ten4 = 'True', ten5 = 'True', ten6 = 'True', ten7 = 'True';"));
    }
    f.start();
    if (onAlarm)
        QVERIFY(f.wallAlarm->isSet());

    // Each row's slots, as stored.
    Store &store = f.store();
    const QRegularExpression minute(QStringLiteral("^\\d\\d:\\d\\d$"));
    const auto slotsOfRow = [&](const QString &row) {
        store.selectDayRow(store.editedDayRow(), row);
        QList<Slot> list;
        for (const SlotFile &s : slotFiles()) {
            const QString text = store.editedDayRow().value(s.column);
            if (minute.match(text).hasMatch())
                list.append({QTime::fromString(text, "HH:mm"),
                             QFileInfo(store.settings().bell(s.bell).file).fileName()});
        }
        std::sort(list.begin(), list.end(),
                  [](const Slot &a, const Slot &b) { return a.time < b.time; });
        return list;
    };
    QHash<int, QList<Slot>> slotsOfDay; // by day of the week
    for (int day = 1; day <= 7; ++day) {
        const QList<Slot> list = slotsOfRow(Schema::dayName(day));
        for (int i = 1; i < list.size(); ++i)
            QVERIFY2(list[i - 1].time.secsTo(list[i].time) >= 120, "bells at least 2 min apart");
        slotsOfDay.insert(day, list);
    }
    QCOMPARE(slotsOfDay.value(Qt::Saturday).size(), 0);
    QCOMPARE(slotsOfDay.value(Qt::Sunday).size(), 1);
    const QList<Slot> examSlots = withCalendar ? slotsOfRow("Sınav Günü") : QList<Slot>();
    QCOMPARE(examSlots.size(), withCalendar ? 6 : 0);
    // What rings on a date: the calendar's answer, written out.
    const auto slotsOn = [&](const QDate &date) {
        if (withCalendar && isHoliday(date))
            return QList<Slot>();
        if (withCalendar && ExamDays.contains(date))
            return examSlots;
        return slotsOfDay.value(date.dayOfWeek());
    };

    // What the year should sound like.
    QMap<QString, int> expected;
    int schoolDays = 0, slotsRungTwice = 0, slotsNeverRung = 0;
    QDate date = FirstDay;
    for (; schoolDays < SchoolDays; date = date.addDays(1)) {
        const QList<Slot> today = slotsOn(date);
        if (date.dayOfWeek() <= Qt::Friday) {
            QCOMPARE(today.isEmpty(), withCalendar && isHoliday(date));
            ++schoolDays;
        }
        for (const Slot &s : today) {
            int times = 1;
            if ((date == SetBackDay && s.time == SetBackSlot) ||
                (date == AutumnSwitch && s.time == SundayBell))
                times = 2;
            if ((date == SleepDay && s.time > SleepFrom && s.time < WakeAt.addSecs(-30)) ||
                (date == SpringSwitch && s.time == SundayBell))
                times = 0;
            slotsRungTwice += times == 2;
            slotsNeverRung += times == 0;
            if (times)
                expected[key(date, s.time, s.file)] = times;
        }
    }
    const QDate lastDay = date.addDays(-1);
    QCOMPARE(slotsRungTwice, 2);
    QVERIFY(slotsNeverRung > 2);

    // Second by second around every bell and every midnight; between them
    // the clock is moved straight on. Nothing is counting or playing then, so
    // nothing runs on time that passes between ticks.
    const auto jumpTo = [&](const QDateTime &when) {
        if (f.clock.now() < when) {
            QVERIFY(!f.bellPlayer.isPlaying());
            f.clock.setNow(when);
        }
    };
    for (date = FirstDay; date <= lastDay; date = date.addDays(1)) {
        const bool switchDay = date == AutumnSwitch || date == SpringSwitch;
        if (switchDay) {
            // Through the switch, and the Sunday bell in it, second by second.
            jumpTo(at(date, QTime(1, 59)));
            f.clock.advanceTo(at(date, QTime(3, 1)));
        }
        if (withCalendar && date == SnowDay) {
            // Declared in the morning: the day's row, chosen at midnight,
            // is chosen again.
            jumpTo(at(date, SnowDayDeclared));
            f.shell->schoolCalendar().addHoliday({-1, date, date, "Kar tatili"});
            // The weekday's bells, had they rung, are looked for below.
            for (const Slot &s : slotsOfDay.value(date.dayOfWeek())) {
                jumpTo(at(date, s.time).addSecs(-10));
                f.clock.advanceTo(at(date, s.time).addSecs(90));
            }
        }
        for (const Slot &s : switchDay ? QList<Slot>() : slotsOn(date)) {
            const QDateTime t = at(date, s.time);
            if (date == SleepDay && s.time > SleepFrom) {
                if (f.clock.now() < at(date, SleepFrom)) {
                    jumpTo(at(date, SleepFrom.addSecs(-10)));
                    f.clock.advanceTo(at(date, SleepFrom));
                    f.clock.setNow(at(date, WakeAt)); // the wall clock ran on; the timers slept
                }
            }
            jumpTo(t.addSecs(-10));
            if (date == SetBackDay && s.time == SetBackSlot) {
                f.clock.advanceTo(t.addSecs(40));
                f.clock.setNow(t.addSecs(-80));
            }
            f.clock.advanceTo(t.addSecs(90));
        }
        jumpTo(at(date, QTime(23, 59, 50)));
        f.clock.advanceTo(at(date.addDays(1), QTime(0, 0, 10)));
    }

    // What rang, by the local minute its first sound was due in (a bell is
    // armed just before its minute to start on it), and that each ended.
    QMap<QString, int> rung;
    int bellEnds = 0, announcements = 0, started = 0;
    for (const auto &e : f.bellPlayer.log) {
        const QString file = QFileInfo(e.file).fileName();
        if (!file.startsWith(QLatin1String("zil-"))) {
            announcements += e.what == QLatin1String("open");
            continue;
        }
        if (e.what == QLatin1String("playAt") || e.what == QLatin1String("play")) {
            const QDateTime due = e.target.isValid() ? e.target.toTimeZone(zone) : e.when;
            ++rung[key(due.date(), due.time(), file)];
            ++started;
        } else if (e.what == QLatin1String("stop")) {
            ++bellEnds;
        }
    }
    int total = 0;
    for (int n : expected)
        total += n;
    qInfo("%d school days (%s to %s): %d bells expected, %d rung, %d ended, %d announcements; "
          "%d slots rang twice (clock set back, autumn hour), %d never rang (slept through, "
          "spring hour)",
          schoolDays, qPrintable(FirstDay.toString(Qt::ISODate)),
          qPrintable(lastDay.toString(Qt::ISODate)), total, started, bellEnds, announcements,
          slotsRungTwice, slotsNeverRung);

    // A bell outside its minute, or with another file, shows up as a key
    // that is not expected.
    QCOMPARE(rung, expected);
    QCOMPARE(bellEnds, total);
    QCOMPARE(f.messages.errors, QStringList());

    if (withCalendar) {
        // The break music follows the bells that rang, and only those.
        int tracks = 0;
        for (const auto &e : f.musicPlayer.log) {
            if (e.what != QLatin1String("open"))
                continue;
            const QDate day = e.when.toTimeZone(zone).date();
            QVERIFY2(!isHoliday(day), qPrintable("break music on " + day.toString(Qt::ISODate)));
            ++tracks;
        }
        QVERIFY(tracks > 0);
    }
}

QTEST_GUILESS_MAIN(TestSchoolYear)
#include "TestSchoolYear.moc"
