/*
 * Reduces a timetable day's slots to one heard bell per valid minute, in time order, and builds
 * from that list the line telling what rings next. nextBell and nextBellText read the list against
 * the clock; todayOf fills the day from the store's today row. DayAhead keeps the line current
 * from the clock tick's signals, redoing it only on a new minute or changed input, and emits
 * changed only when the line differs.
 */
#include "engine/NextBell.h"

#include "engine/ClockTick.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QMap>

#include <algorithm>

namespace {

using BellKind = Schema::BellKind;

// The bell a slot rings: lesson 1's student entry is the assembly bell.
Bell bellOfSlot(int lesson, BellKind kind)
{
    // Lesson 1's student entry maps to Assembly and every other student entry to Student; lesson
    // exits fall through to Exit.
    switch (kind) {
    case BellKind::StudentEntry:
        return lesson == 1 ? Bell::Assembly : Bell::Student;
    case BellKind::TeacherEntry:
        return Bell::Teacher;
    case BellKind::LessonExit:
        break;
    }
    return Bell::Exit;
}

// Of two bells of one minute, the one the dispatch starts later.
int dispatchRank(Bell bell)
{
    // Higher ranks win in bellsOfDay: with a student entry (1) and a lesson exit (3) both on
    // 10:40, the exit is kept.
    switch (bell) {
    case Bell::Assembly:
        return 0;
    case Bell::Student:
        return 1;
    case Bell::Teacher:
        return 2;
    case Bell::Exit:
        break;
    }
    return 3;
}

// The minute a slot's text rings on: only the clock's own minute text
// matches it in the dispatch.
std::optional<QTime> ringingMinute(const QString &text)
{
    const QString format = QStringLiteral("HH:mm");
    const QTime time = QTime::fromString(text, format);
    // The round trip drops any text that never equals the clock's minute text, even one Qt manages
    // to parse, so such slots never show up as coming bells.
    if (!time.isValid() || time.toString(format) != text)
        return std::nullopt;
    return time;
}

} // namespace

QList<BellOfDay> bellsOfDay(const TimetableDay &day)
{
    QMap<QTime, Bell> heard;
    for (int lesson = 1; lesson <= TimetableDay::LessonCount; ++lesson) {
        for (BellKind kind :
             {BellKind::StudentEntry, BellKind::TeacherEntry, BellKind::LessonExit}) {
            const std::optional<QTime> minute = ringingMinute(day.time(lesson, kind));
            if (!minute)
                continue;
            const Bell bell = bellOfSlot(lesson, kind);
            const auto found = heard.constFind(*minute);
            // A bell replaces the one already held only with a strictly higher rank, so of two
            // equal ranks the first one found stays.
            if (found == heard.cend() || dispatchRank(bell) > dispatchRank(*found))
                heard.insert(*minute, bell);
        }
    }
    QList<BellOfDay> bells;
    for (auto it = heard.cbegin(); it != heard.cend(); ++it)
        bells.append({it.key(), it.value()});
    return bells;
}

std::optional<BellOfDay> nextBell(const TimetableDay &day, const QTime &now)
{
    // Seconds are dropped: at 10:40:30 the current minute is 10:40, so a bell at 10:40 is skipped
    // as already rung.
    const QTime currentMinute(now.hour(), now.minute());
    const QList<BellOfDay> bells = bellsOfDay(day);
    const auto next = std::find_if(bells.cbegin(), bells.cend(),
                                   [&](const BellOfDay &b) { return b.minute > currentMinute; });
    if (next == bells.cend())
        return std::nullopt;
    return *next;
}

QString bellCaption(Bell bell)
{
    switch (bell) {
    case Bell::Student:
        return QStringLiteral("Öğrenci Zili");
    case Bell::Teacher:
        return QStringLiteral("Öğretmen Zili");
    case Bell::Exit:
        return QStringLiteral("Çıkış Zili");
    case Bell::Assembly:
        break;
    }
    return QStringLiteral("Toplanma Zili");
}

QString nextBellText(const TimetableDay &day, const QTime &now)
{
    // Checked first because nextBell gives nullopt both for a day with no bells and for one whose
    // last bell has passed.
    if (bellsOfDay(day).isEmpty())
        return QStringLiteral("Bugün zil yok");
    const std::optional<BellOfDay> next = nextBell(day, now);
    if (!next)
        return QStringLiteral("Bugün başka zil yok");
    return QStringLiteral("Sıradaki zil: %1 %2")
        .arg(next->minute.toString(QStringLiteral("HH:mm")), bellCaption(next->bell));
}

TimetableDay todayOf(Store &store)
{
    TimetableDay day;
    const QStringList &columns = Schema::slotColumns();
    // Each slot index picks its column by position, so times[slot] follows the order of
    // Schema::slotColumns.
    for (int slot = 0; slot < TimetableDay::SlotCount; ++slot)
        day.times[slot] = store.todayRow().value(columns.at(slot));
    return day;
}

DayAhead::DayAhead(Store &store, const ClockTick &clockTick, QObject *parent)
    : QObject(parent), m_store(store), m_clockTick(clockTick)
{
    // The day watch reads the day every second even while the clock tick is
    // off, so the line moves on during a broadcast stop too. The line can
    // change only with the minute: the seconds in between cost a comparison.
    connect(&clockTick, &ClockTick::clockTicked, this,
            [this](const QDateTime &now) { tick(now.time()); });
    connect(&clockTick, &ClockTick::dayNameRead, this, [this] { tick(m_clockTick.now().time()); });
    connect(&clockTick, &ClockTick::todayRowChanged, this, &DayAhead::refresh);
    connect(&clockTick, &ClockTick::todayRowUnreadable, this, &DayAhead::refresh);
    refresh();
}

void DayAhead::setBroadcastStopped(bool stopped)
{
    m_broadcastStopped = stopped;
    refresh();
}

void DayAhead::setDayNote(const QString &note)
{
    m_dayNote = note;
    refresh();
}

void DayAhead::setDayTitle(const QString &title)
{
    m_dayTitle = title;
    refresh();
}

void DayAhead::refresh()
{
    refreshAt(m_clockTick.now().time());
}

void DayAhead::tick(const QTime &now)
{
    // The minute of the day runs from 0 to 1439; m_minute starts at -1, so the first tick always
    // works the line out.
    const int minute = now.hour() * 60 + now.minute();
    if (minute == m_minute)
        return;
    refreshAt(now);
}

void DayAhead::refreshAt(const QTime &now)
{
    m_minute = now.hour() * 60 + now.minute();
    QString text;
    // Both blocking cases are warnings; the broadcast stop is checked first, so it hides an
    // unreadable row.
    bool warning = true;
    if (m_broadcastStopped) {
        text = QStringLiteral("Yayın durduruldu: zil çalmayacak");
    } else if (m_clockTick.isTodayRowUnreadable()) {
        text = QStringLiteral("Ders saatleri okunamıyor: zil çalmayacak");
    } else {
        warning = false;
        text = m_dayNote;
        if (text.isEmpty()) {
            text = nextBellText(todayOf(m_store), now);
            if (!m_dayTitle.isEmpty())
                text = m_dayTitle + QStringLiteral(" · ") + text;
        }
    }
    // changed fires only when the text or the warning flag differs, so repeated refreshes stay
    // silent.
    if (text == m_text && warning == m_warning)
        return;
    m_text = text;
    m_warning = warning;
    emit changed(text, warning);
}
