#include "schedule/CalendarFile.h"

#include "core/Errors.h"

#include <libical/ical.h>

#include <memory>

namespace {

struct ComponentFree
{
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct IteratorFree
{
    void operator()(icalrecur_iterator *i) const { icalrecur_iterator_free(i); }
};

QDate dateOf(const icaltimetype &t)
{
    return QDate(t.year, t.month, t.day);
}

// How many days the event lasts: to the day before its exclusive end.
qint64 lengthInDays(icalcomponent *event, const QDate &start)
{
    const icaltimetype end = icalcomponent_get_dtend(event);
    if (icaltime_is_null_time(end))
        return 1;
    return qMax<qint64>(1, start.daysTo(dateOf(end)));
}

// The yearly event's days from today to two years on.
QList<QDate> yearlyStarts(const icalrecurrencetype &rule, const icaltimetype &start,
                          const QDate &today)
{
    QList<QDate> starts;
    const QDate last = today.addYears(2);
    std::unique_ptr<icalrecur_iterator, IteratorFree> it(icalrecur_iterator_new(rule, start));
    if (!it)
        return starts;
    for (icaltimetype t = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it.get())) {
        const QDate d = dateOf(t);
        if (d > last)
            break;
        if (d >= today)
            starts.append(d);
    }
    return starts;
}

} // namespace

QList<Holiday> holidaysFromCalendarFile(const QByteArray &content, const QDate &today)
{
    // The parser takes any text; only a calendar as the root is one.
    Component root(icalparser_parse_string(content.constData()));
    const icalcomponent_kind kind = root ? icalcomponent_isa(root.get()) : ICAL_NO_COMPONENT;
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_XROOT_COMPONENT)
        throw VelorinError(QStringLiteral("Dosya bir takvim dosyası değil."));

    // A file may hold several calendars, under one root.
    QList<icalcomponent *> calendars;
    if (kind == ICAL_VCALENDAR_COMPONENT) {
        calendars.append(root.get());
    } else {
        for (icalcomponent *c =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.append(c);
    }

    QList<Holiday> holidays;
    for (icalcomponent *calendar : calendars) {
        for (icalcomponent *event =
                 icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            const icaltimetype start = icalcomponent_get_dtstart(event);
            if (icaltime_is_null_time(start) || !start.is_date)
                continue;
            const QDate first = dateOf(start);
            if (!first.isValid())
                continue;
            const qint64 days = lengthInDays(event, first);
            const char *summary = icalcomponent_get_summary(event);
            QString name = QString::fromUtf8(summary ? summary : "").trimmed();
            if (name.isEmpty())
                name = QStringLiteral("Adsız tatil"); // a holiday is stored with a name

            QList<QDate> starts{first};
            if (icalproperty *rrule =
                    icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)) {
                const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
                if (rule.freq != ICAL_YEARLY_RECURRENCE)
                    continue;
                starts = yearlyStarts(rule, start, today);
            }
            for (const QDate &d : starts)
                holidays.append({-1, d, d.addDays(days - 1), name});
        }
    }
    if (holidays.isEmpty())
        throw VelorinError(QStringLiteral("Dosyada tüm gün süren etkinlik yok."));
    return holidays;
}
