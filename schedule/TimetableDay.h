#pragma once

#include "store/Schema.h"

#include <QString>
#include <QStringList>

#include <array>

// The 36 bell times of one weekday, as the day table keeps them: for each of
// the 12 lessons the student entry, the teacher entry and the exit, lesson 1's
// student entry being the assembly bell. Each time is the text as typed:
// "HH:mm", "xx:xx" for an unused bell, or whatever else was typed.
struct TimetableDay
{
    using BellKind = Schema::BellKind;

    static constexpr int LessonCount = Schema::LessonCount;
    static constexpr int SlotCount = Schema::SlotCount;

    // In the order of Schema::slotColumns().
    std::array<QString, SlotCount> times;

    // The slot of a lesson (1..12) and bell kind.
    static constexpr int slotOf(int lesson, BellKind kind)
    {
        return (lesson - 1) * 3 + static_cast<int>(kind);
    }
    const QString &time(int lesson, BellKind kind) const { return times[slotOf(lesson, kind)]; }
    QString &time(int lesson, BellKind kind) { return times[slotOf(lesson, kind)]; }

    QStringList toList() const { return QStringList(times.begin(), times.end()); }

    bool operator==(const TimetableDay &) const = default;
};
