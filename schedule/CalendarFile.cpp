#include "schedule/CalendarFile.h"

#include "core/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <libical/ical.h>

#include <algorithm>
#include <memory>
#include <optional>

#include <time.h>

namespace {

using namespace CalendarFileLimits;

// How far from today's school year a file's holidays are looked for.
constexpr int YearsAround = 5;
// A holiday longer than this would cover a whole school year.
constexpr qint64 MaxHolidayDays = 365;
// A rule with COUNT can only be followed from its first day; one that starts
// further back than this before the years looked at is not followed: one
// step of libical's iterator may scan every day in between for a rule that
// matches none.
constexpr int MaxCountedYearsBack = 30;
// A safety net under the step limit, for such steps: the reading thread's
// own processor time.
constexpr qint64 MaxMilliseconds = 10000;

struct ComponentFree
{
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct IteratorFree
{
    void operator()(icalrecur_iterator *i) const { icalrecur_iterator_free(i); }
};
using Iterator = std::unique_ptr<icalrecur_iterator, IteratorFree>;

VelorinError tooComplex()
{
    return VelorinError(QStringLiteral("Takvim dosyasındaki tekrar eden etkinlikler çok fazla "
                                       "gün veriyor; dosya alınmadı."));
}

VelorinError tooBig()
{
    return VelorinError(QStringLiteral("Takvim dosyası çok büyük (en çok %1 MB okunur).")
                            .arg(MaxFileBytes / (1024 * 1024)));
}

// Counts the work of one file and ends it when it passes its limits or the
// reader is told to stop.
class Budget
{
public:
    explicit Budget(const std::atomic_bool *stop) : m_stop(stop) {}

    // Between events.
    void check()
    {
        if (m_stop && m_stop->load(std::memory_order_relaxed))
            throw VelorinError(QStringLiteral("Takvim dosyasının okunması durduruldu."));
    }
    // Before following the events' rules: the time they may take counts from here.
    void startFollowing() { m_followingSince = cpuTime(); }
    // One step of libical's iterator.
    void step()
    {
        check();
        if (++m_steps > MaxSteps)
            throw tooComplex();
        // The thread's own time: the reading runs at the least priority and
        // may wait long for a busy processor, which is no fault of the file.
        if (cpuTime() - m_followingSince > MaxMilliseconds)
            throw tooComplex();
    }

private:
    static qint64 cpuTime()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }

    const std::atomic_bool *m_stop;
    qint64 m_steps = 0;
    qint64 m_followingSince = cpuTime();
};

QDate dateOf(const icaltimetype &t)
{
    if (icaltime_is_null_time(t))
        return {};
    return QDate(t.year, t.month, t.day);
}

icaltimetype icalDate(const QDate &date)
{
    // Not icaltime_null_date(), whose time of day is -1: libical's iterator
    // would count from the evening before.
    icaltimetype t = icaltime_null_time();
    t.is_date = 1;
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    return t;
}

QDate schoolYearStart(int year)
{
    return QDate(year, 9, 1);
}

QDate schoolYearEnd(int year)
{
    return QDate(year + 1, 8, 31);
}

// One event of the file with its repetitions: the days its rules, RDATEs and
// moved instances give, less those removed.
struct Series
{
    bool hasMain = false; // the event itself, not only instances of it
    bool dropped = false; // cancelled, timed or beyond reach: nothing of it is a holiday
    QDate start;
    qint64 days = 1;
    QString name;
    // RRULEs as text: libical's own form of a rule is kilobytes large.
    QList<QByteArray> rules;
    bool repeating = false;   // has an RRULE
    bool counted = false;     // one of them has COUNT
    QList<QDate> extraStarts; // RDATE
    QSet<QDate> removed;      // EXDATE, and instances replaced by a RECURRENCE-ID event
    QList<Holiday> moved;     // replacing instances that are holidays themselves
    // A rule with COUNT, followed once from the start to the last year looked at.
    std::optional<QList<QDate>> countedStarts;
};

// The days a series' instances start on, from a day to a day, in order,
// each once, those removed left out.
class Starts
{
public:
    Starts(const Series &series, const QList<QDate> &listed, const QDate &from, const QDate &until,
           Budget &budget)
        : m_series(series), m_until(until), m_budget(budget)
    {
        m_listed = listed;
        std::sort(m_listed.begin(), m_listed.end());
        m_listed.erase(std::unique(m_listed.begin(), m_listed.end()), m_listed.end());
        m_listedAt = std::lower_bound(m_listed.begin(), m_listed.end(), from) - m_listed.begin();
        for (const QByteArray &text : series.rules) {
            icalrecurrencetype rule = icalrecurrencetype_from_string(text.constData());
            // A rule's own end, or the last day asked for: libical's iterator
            // then never scans beyond it looking for a day that matches.
            const icaltimetype last = icalDate(until);
            if (icaltime_is_null_time(rule.until) ||
                icaltime_compare_date_only(rule.until, last) > 0)
                rule.until = last;
            budget.step();
            Iterator it(icalrecur_iterator_new(rule, icalDate(series.start)));
            if (!it)
                continue; // a rule that cannot be followed gives no day
            if (from > series.start) {
                budget.step();
                icalrecur_iterator_set_start(it.get(), icalDate(from));
            }
            Cursor cursor{std::move(it), {}};
            advance(cursor, from);
            if (cursor.head.isValid())
                m_rules.push_back(std::move(cursor));
        }
    }

    std::optional<QDate> next()
    {
        for (;;) {
            QDate least;
            if (m_listedAt < m_listed.size())
                least = m_listed.at(m_listedAt);
            for (const Cursor &c : m_rules) {
                if (!least.isValid() || c.head < least)
                    least = c.head;
            }
            if (!least.isValid() || least > m_until)
                return std::nullopt;
            if (m_listedAt < m_listed.size() && m_listed.at(m_listedAt) == least)
                ++m_listedAt;
            for (auto c = m_rules.begin(); c != m_rules.end();) {
                if (c->head == least)
                    advance(*c, least.addDays(1));
                c = c->head.isValid() ? c + 1 : m_rules.erase(c);
            }
            if (!m_series.removed.contains(least))
                return least;
        }
    }

private:
    struct Cursor
    {
        Iterator it;
        QDate head;
    };

    // The cursor's next day on or after from; invalid at its end.
    void advance(Cursor &cursor, const QDate &from)
    {
        for (;;) {
            m_budget.step();
            const QDate d = dateOf(icalrecur_iterator_next(cursor.it.get()));
            if (!d.isValid() || d > m_until) {
                cursor.head = {};
                return;
            }
            if (d >= from) {
                cursor.head = d;
                return;
            }
        }
    }

    const Series &m_series;
    QDate m_until;
    Budget &m_budget;
    QList<QDate> m_listed;
    qsizetype m_listedAt = 0;
    std::vector<Cursor> m_rules;
};

class CalendarReading
{
public:
    CalendarReading(const QDate &today, const std::atomic_bool *stop)
        : m_todaysYear(schoolYearOf(today)), m_budget(stop)
    {
    }

    void readEvents(const QByteArray &content);
    CalendarFileHolidays holidays();

private:
    void takeEvent(icalcomponent *event);
    Series &seriesOf(const char *uid);
    // The series' instances that touch [from, until], at most atMost of them.
    QList<Holiday> instances(Series &series, const QDate &from, const QDate &until,
                             int atMost = MaxHolidays + 1);
    bool touches(Series &series, int schoolYear);
    void followCountedRules(Series &series);

    int m_todaysYear;
    Budget m_budget;
    std::vector<Series> m_series;
    QHash<QByteArray, size_t> m_byUid;
    QList<Holiday> m_tooLong;
    bool m_anyAllDay = false;
};

// An event's holiday, when it is an all-day event.
std::optional<Holiday> holidayOf(icalcomponent *event)
{
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start) || !start.is_date)
        return std::nullopt;
    const QDate first = dateOf(start);
    if (!first.isValid())
        return std::nullopt;
    // The end is exclusive; a DURATION gives it too.
    const QDate end = dateOf(icalcomponent_get_dtend(event));
    const qint64 days = end.isValid() ? qMax<qint64>(1, first.daysTo(end)) : 1;
    const char *summary = icalcomponent_get_summary(event);
    QString name = QString::fromUtf8(summary ? summary : "").simplified();
    if (name.size() > MaxNameLength)
        name = name.left(MaxNameLength - 1).trimmed() + QStringLiteral("…");
    if (name.isEmpty())
        name = QStringLiteral("Adsız tatil"); // a holiday is stored with a name
    return Holiday{-1, first, first.addDays(days - 1), name};
}

qint64 lengthOf(const Holiday &h)
{
    return h.start.daysTo(h.end) + 1;
}

Series &CalendarReading::seriesOf(const char *uid)
{
    if (uid && *uid) {
        const auto found = m_byUid.constFind(QByteArray(uid));
        if (found != m_byUid.constEnd())
            return m_series.at(*found);
        m_byUid.insert(QByteArray(uid), m_series.size());
    }
    m_series.emplace_back();
    return m_series.back();
}

void CalendarReading::takeEvent(icalcomponent *event)
{
    const bool cancelled = icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
    const std::optional<Holiday> holiday = holidayOf(event);
    m_anyAllDay = m_anyAllDay || holiday;
    const char *uid = icalcomponent_get_uid(event);

    // One instance of a repeating event, replaced: cancelled, or moved or
    // renamed to what this event says.
    const QDate replaced = dateOf(icalcomponent_get_recurrenceid(event));
    if (replaced.isValid()) {
        Series &series = seriesOf(uid);
        series.removed.insert(replaced);
        if (holiday && !cancelled) {
            if (lengthOf(*holiday) > MaxHolidayDays)
                m_tooLong.append(*holiday);
            else
                series.moved.append(*holiday);
        }
        return;
    }

    Series *series = &seriesOf(uid);
    if (series->hasMain) {
        // The same UID twice: a second event, not an instance of the first.
        m_series.emplace_back();
        series = &m_series.back();
    }
    series->hasMain = true;
    if (cancelled || !holiday) {
        series->dropped = true;
        return;
    }
    if (lengthOf(*holiday) > MaxHolidayDays) {
        series->dropped = true;
        m_tooLong.append(*holiday);
        return;
    }
    series->start = holiday->start;
    series->days = lengthOf(*holiday);
    series->name = holiday->name;
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype rule = icalproperty_get_rrule(p);
        // A day is the smallest step of an all-day event; a calendar other
        // than the Gregorian one is not followed.
        if (rule.freq < ICAL_DAILY_RECURRENCE || rule.freq > ICAL_YEARLY_RECURRENCE ||
            rule.rscale) {
            series->dropped = true;
            return;
        }
        series->rules.append(QByteArray(icalrecurrencetype_as_string(&rule)));
        series->counted = series->counted || rule.count > 0;
        series->repeating = true;
    }
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        const QDate d =
            icaltime_is_null_time(rdate.time) ? dateOf(rdate.period.start) : dateOf(rdate.time);
        if (d.isValid())
            series->extraStarts.append(d);
    }
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        const QDate d = dateOf(icalproperty_get_exdate(p));
        if (d.isValid())
            series->removed.insert(d);
    }
}

void CalendarReading::readEvents(const QByteArray &content)
{
    // The events are cut out of the text and parsed one by one, so that a
    // big file never stands in memory as a whole tree of components.
    const QByteArray begin("BEGIN:VEVENT");
    const QByteArray end("END:VEVENT");
    qsizetype at = 0;
    qsizetype eventStart = -1;
    while (at < content.size()) {
        qsizetype lineEnd = content.indexOf('\n', at);
        if (lineEnd < 0)
            lineEnd = content.size();
        const QByteArrayView line = QByteArrayView(content).sliced(at, lineEnd - at).trimmed();
        if (line.compare(begin, Qt::CaseInsensitive) == 0) {
            eventStart = at;
        } else if (eventStart >= 0 && line.compare(end, Qt::CaseInsensitive) == 0) {
            m_budget.check();
            const QByteArray text = content.sliced(eventStart, lineEnd - eventStart);
            eventStart = -1;
            Component event(icalparser_parse_string(text.constData()));
            if (event && icalcomponent_isa(event.get()) == ICAL_VEVENT_COMPONENT)
                takeEvent(event.get());
        }
        at = lineEnd + 1;
    }
}

void CalendarReading::followCountedRules(Series &series)
{
    if (series.countedStarts)
        return;
    series.countedStarts = QList<QDate>();
    if (!series.counted)
        return;
    const QDate first = schoolYearStart(m_todaysYear - YearsAround);
    if (series.start < first.addYears(-MaxCountedYearsBack)) {
        series.dropped = true;
        return;
    }
    // COUNT is reckoned from the start, where libical's iterator must begin.
    Starts starts(series, {}, series.start, schoolYearEnd(m_todaysYear + YearsAround), m_budget);
    QList<QDate> all;
    while (const std::optional<QDate> d = starts.next())
        all.append(*d);
    series.countedStarts = all;
    series.rules.clear();
}

QList<Holiday> CalendarReading::instances(Series &series, const QDate &from, const QDate &until,
                                          int atMost)
{
    QList<Holiday> found;
    if (series.dropped)
        return found;
    for (const Holiday &h : series.moved) {
        if (h.end >= from && h.start <= until)
            found.append(h);
    }
    if (!series.hasMain)
        return found;
    followCountedRules(series);
    if (series.dropped)
        return {};
    QList<QDate> listed = series.extraStarts + *series.countedStarts;
    if (!series.repeating)
        listed.append(series.start);
    // An instance that starts before from may still reach into it.
    Starts starts(series, listed, from.addDays(1 - series.days), until, m_budget);
    while (const std::optional<QDate> d = starts.next()) {
        found.append({-1, *d, d->addDays(series.days - 1), series.name});
        if (found.size() >= atMost)
            break;
    }
    return found;
}

bool CalendarReading::touches(Series &series, int schoolYear)
{
    const QDate from = schoolYearStart(schoolYear);
    const QDate until = schoolYearEnd(schoolYear);
    for (const Holiday &h : series.moved) {
        if (!series.dropped && h.end >= from && h.start <= until)
            return true;
    }
    if (!series.hasMain || series.dropped)
        return false;
    // A series that cannot reach the year is not followed into it.
    if (!series.repeating && series.extraStarts.isEmpty() &&
        (series.start > until || series.start.addDays(series.days - 1) < from))
        return false;
    if (series.start > until)
        return false;
    return !instances(series, from, until, 1).isEmpty();
}

CalendarFileHolidays CalendarReading::holidays()
{
    m_budget.startFollowing();
    // Today's school year first, then one later, one earlier, two later...
    std::optional<int> chosen;
    for (int distance = 0; distance <= YearsAround && !chosen; ++distance) {
        for (const int year : {m_todaysYear + distance, m_todaysYear - distance}) {
            for (Series &s : m_series) {
                if (touches(s, year)) {
                    chosen = year;
                    break;
                }
            }
            if (chosen || distance == 0)
                break;
        }
    }

    CalendarFileHolidays read;
    if (!chosen) {
        if (!m_anyAllDay)
            throw VelorinError(QStringLiteral("Dosyada tüm gün süren etkinlik yok."));
        if (m_tooLong.isEmpty())
            throw VelorinError(
                QStringLiteral("Dosyadaki etkinliklerin hiçbiri %1 ile %2 öğretim yılları "
                               "arasında bir tatil vermiyor.")
                    .arg(schoolYearName(m_todaysYear - YearsAround),
                         schoolYearName(m_todaysYear + YearsAround)));
        read.tooLong = m_tooLong;
        return read;
    }

    read.schoolYear = *chosen;
    const QDate from = schoolYearStart(*chosen);
    const QDate until = schoolYearEnd(*chosen);
    QSet<QString> seen;
    for (Series &s : m_series) {
        for (const Holiday &h : instances(s, from, until)) {
            const QString key =
                h.start.toString(Qt::ISODate) + h.end.toString(Qt::ISODate) + h.name;
            if (seen.contains(key))
                continue;
            seen.insert(key);
            read.holidays.append(h);
            if (read.holidays.size() > MaxHolidays)
                throw VelorinError(
                    QStringLiteral("Takvim dosyası %1 öğretim yılı için çok fazla tatil veriyor "
                                   "(en çok %2 tatil alınır); dosya alınmadı.")
                        .arg(schoolYearName(*chosen))
                        .arg(MaxHolidays));
        }
    }
    std::stable_sort(read.holidays.begin(), read.holidays.end(),
                     [](const Holiday &a, const Holiday &b) { return a.start < b.start; });
    for (const Holiday &h : m_tooLong) {
        if (h.end >= from && h.start <= until)
            read.tooLong.append(h);
    }
    return read;
}

bool startsAsCalendar(const QByteArray &content)
{
    QByteArrayView text(content);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3); // some programs write a byte order mark first
    while (!text.isEmpty() && QChar::isSpace(uchar(text.front())))
        text = text.sliced(1);
    const qsizetype lineEnd = text.indexOf('\n');
    const QByteArrayView first = (lineEnd < 0 ? text : text.first(lineEnd)).trimmed();
    return first.compare(QByteArrayView("BEGIN:VCALENDAR"), Qt::CaseInsensitive) == 0;
}

} // namespace

int schoolYearOf(const QDate &date)
{
    return date.month() >= 9 ? date.year() : date.year() - 1;
}

QString schoolYearName(int schoolYear)
{
    return QStringLiteral("%1-%2").arg(schoolYear).arg(schoolYear + 1);
}

CalendarFileHolidays holidaysFromCalendarFile(const QByteArray &content, const QDate &today,
                                              const std::atomic_bool *stop)
{
    if (!startsAsCalendar(content))
        throw VelorinError(QStringLiteral("Dosya bir takvim dosyası değil."));
    if (content.size() > MaxFileBytes)
        throw tooBig();
    CalendarReading reading(today, stop);
    reading.readEvents(content);
    return reading.holidays();
}

CalendarFileHolidays readCalendarFile(const QString &path, const QDate &today,
                                      const std::atomic_bool *stop)
{
    const QFileInfo info(path);
    if (info.isFile() && info.size() > MaxFileBytes)
        throw tooBig();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VelorinError(QStringLiteral("Takvim dosyası okunamadı: %1\n%2")
                               .arg(QFileInfo(path).fileName(), file.errorString()));
    // Never more than the limit in memory, whatever the file claims to be.
    QByteArray content;
    while (content.size() <= MaxFileBytes) {
        const QByteArray chunk =
            file.read(qMin<qint64>(1024 * 1024, MaxFileBytes + 1 - content.size()));
        if (chunk.isEmpty())
            break;
        content += chunk;
    }
    if (file.error() != QFileDevice::NoError)
        throw VelorinError(QStringLiteral("Takvim dosyası okunamadı: %1\n%2")
                               .arg(QFileInfo(path).fileName(), file.errorString()));
    return holidaysFromCalendarFile(content, today, stop);
}
