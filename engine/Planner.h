#pragma once

#include "engine/NextBell.h"
#include "schedule/TimetableDay.h"

#include <QDateTime>

#include <optional>

// A bell now ringing, as the engine counts it: it ends when the whole seconds
// since its start reach its duration. A duration of 0 or less plays on until
// it is stopped, and has no end to wait for.
struct RingingBell
{
    QDateTime startedAt;
    int durationSeconds = 0;
};

// What the next events depend on besides the clock.
struct PlannerInput
{
    // Today's row; empty when there is none to ring from (it could not be
    // read, or the day rings no bells).
    std::optional<TimetableDay> today;
    // "Yayını Durdur": no minute is dispatched, so no bell is coming.
    bool broadcastStopped = false;
    // The bell ringing now, if any. It plays to its end even with the
    // broadcast stopped.
    std::optional<RingingBell> ringing;
};

// The next minute that rings, the bell heard on it, and the moments the
// engine works on it. Moments already past are now: the work is due at once.
struct ComingBellPlan
{
    BellOfDay bell;
    // The minute's first instant: the bell is heard on it.
    QDateTime boundary;
    // When its sound is prepared on the player, from the engine's prepare
    // second of the minute before.
    QDateTime prepareAt;
    // When its sound is armed to start on the boundary.
    QDateTime armAt;

    bool operator==(const ComingBellPlan &) const = default;
};

// The next events of the day, each a wall-clock moment in the time zone of
// the moment they were planned from.
struct NextEvents
{
    std::optional<ComingBellPlan> bell;
    // The end of the bell ringing now; now when it is overdue.
    std::optional<QDateTime> ringingBellEnd;
    // The new day begins and its row is read.
    QDateTime midnight;

    // The earliest of the moments above: when something is next due.
    QDateTime nextWake() const;
};

// The events that follow the moment now, by the dispatch's rules: a minute
// that began at or before now is not next, a minute that does not exist on
// the clock today (skipped by a daylight-saving change) never rings, and a
// minute the clock shows twice rings twice. The bells of today's row only:
// a bell at 00:00 of the next day is dispatched at midnight, from that day's
// row.
NextEvents planNextEvents(const PlannerInput &input, const QDateTime &now);
