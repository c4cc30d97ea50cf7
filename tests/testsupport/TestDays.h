#pragma once

#include "schedule/TimetableDay.h"
#include "store/Schema.h"

#include <QStringList>

// A day of "xx:xx" but for the slots given as "column=time" ("4dcikis=11:40").
inline TimetableDay dayOf(const QStringList &slotTimes)
{
    TimetableDay day;
    day.times.fill(QStringLiteral("xx:xx"));
    for (const QString &slot : slotTimes) {
        const qsizetype at = slot.indexOf('=');
        const qsizetype index = Schema::slotColumns().indexOf(slot.left(at));
        Q_ASSERT(index >= 0);
        day.times[index] = slot.mid(at + 1);
    }
    return day;
}
