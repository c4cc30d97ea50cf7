#include "engine/Planner.h"

#include "engine/BellEngine.h"

#include <QList>
#include <QTimeZone>

#include <algorithm>

namespace {

// A moment as the clock of `like` shows it.
QDateTime inZoneOf(const QDateTime &moment, const QDateTime &like)
{
    switch (like.timeSpec()) {
    case Qt::LocalTime:
        return moment.toLocalTime();
    case Qt::UTC:
        return moment.toUTC();
    case Qt::OffsetFromUTC:
        return moment.toOffsetFromUtc(like.offsetFromUtc());
    case Qt::TimeZone:
        break;
    }
    return moment.toTimeZone(like.timeZone());
}

// The first instant of a date on the clock of `like`.
QDateTime startOfDay(QDate date, const QDateTime &like)
{
    switch (like.timeSpec()) {
    case Qt::OffsetFromUTC:
        return date.startOfDay(Qt::OffsetFromUTC, like.offsetFromUtc());
    case Qt::TimeZone:
        return date.startOfDay(like.timeZone());
    case Qt::LocalTime:
    case Qt::UTC:
        break;
    }
    return date.startOfDay(like.timeSpec());
}

// Every instant at which the clock of `like` shows this minute on this date,
// earliest first: none when a daylight-saving change skips it, two when the
// clock goes back over it.
QList<QDateTime> occurrences(QDate date, QTime minute, const QDateTime &like)
{
    // A day holds at most one change, so the offsets of its first and last
    // instants are all it has.
    const int offsets[] = {startOfDay(date, like).offsetFromUtc(),
                           startOfDay(date.addDays(1), like).addMSecs(-1).offsetFromUtc()};
    QList<QDateTime> found;
    for (int offset : offsets) {
        const QDateTime moment = inZoneOf(QDateTime(date, minute, Qt::OffsetFromUTC, offset), like);
        if (moment.date() == date && moment.time() == minute && !found.contains(moment))
            found.append(moment);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The engine's moments for a bell heard on `boundary`; those already past are now.
ComingBellPlan planBell(const BellOfDay &bell, const QDateTime &boundary, const QDateTime &now)
{
    const QDateTime prepareAt = boundary.addSecs(BellEngine::PrepareFromSecond - 60);
    const QDateTime armAt = boundary.addMSecs(-BellEngine::ArmLeadMs);
    return {bell, boundary, std::max(now, prepareAt), std::max(now, armAt)};
}

} // namespace

QDateTime NextEvents::nextWake() const
{
    QDateTime earliest = midnight;
    const auto consider = [&earliest](const QDateTime &moment) {
        if (moment < earliest)
            earliest = moment;
    };
    if (bell) {
        consider(bell->prepareAt);
        consider(bell->armAt);
        consider(bell->boundary);
    }
    if (ringingBellEnd)
        consider(*ringingBellEnd);
    return earliest;
}

NextEvents planNextEvents(const PlannerInput &input, const QDateTime &now)
{
    NextEvents events;
    events.midnight = startOfDay(now.date().addDays(1), now);

    if (input.ringing && input.ringing->durationSeconds > 0) {
        const QDateTime end =
            inZoneOf(input.ringing->startedAt.addSecs(input.ringing->durationSeconds), now);
        events.ringingBellEnd = std::max(now, end);
    }

    // Without the dispatch, or without a row, no minute of today rings.
    if (input.broadcastStopped || !input.today)
        return events;
    for (const BellOfDay &bell : bellsOfDay(*input.today)) {
        for (const QDateTime &boundary : occurrences(now.date(), bell.minute, now)) {
            // A minute that has begun is being dispatched, or was.
            if (boundary <= now)
                continue;
            if (!events.bell || boundary < events.bell->boundary)
                events.bell = planBell(bell, boundary, now);
            break;
        }
    }
    return events;
}
