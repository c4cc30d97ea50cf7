/*
 * Creates one check box per break, numbered 1 to BreakCount, each showing
 * BreakSchedule::musicAfter for its break. A click toggles the schedule's switch under runGuarded.
 * The schedule's musicAfterChanged then sets the box through showSwitch, with the box's signals
 * blocked.
 */
#include "music/BreakMusicSwitches.h"

#include "core/Guard.h"
#include "music/BreakSchedule.h"

#include <QCheckBox>
#include <QSignalBlocker>

// The header sizes m_checkBoxes with a literal 11. This keeps the build from going ahead if
// BreakCount ever differs.
static_assert(BreakSchedule::BreakCount == 11);

BreakMusicSwitches::BreakMusicSwitches(BreakSchedule &schedule, IMessages &messages,
                                       QWidget *parent)
    : QWidget(parent), m_schedule(schedule), m_messages(messages)
{
    for (int k = 1; k <= BreakSchedule::BreakCount; ++k) {
        auto *check = new QCheckBox(this);
        check->setObjectName(QStringLiteral("break%1MusicCheckBox").arg(k));
        check->setToolTip(QStringLiteral("%1. teneffüste müzik").arg(k));
        check->resize(20, 18);
        check->setCursor(Qt::PointingHandCursor);
        check->setChecked(schedule.musicAfter(k));
        connect(check, &QCheckBox::clicked, this, [this, k] {
            runGuarded(m_messages, [this, k] { m_schedule.toggleBreakMusic(k); });
        });
        // Break k is stored at index k − 1.
        m_checkBoxes[k - 1] = check;
    }
    connect(&schedule, &BreakSchedule::musicAfterChanged, this, &BreakMusicSwitches::showSwitch);
}

QCheckBox *BreakMusicSwitches::breakMusicCheckBox(int k) const
{
    // Clamped: k = 0 gives break 1's box, and k = 14 gives break 11's.
    return m_checkBoxes[qBound(1, k, BreakSchedule::BreakCount) - 1];
}

void BreakMusicSwitches::showSwitch(int k, bool on)
{
    const QSignalBlocker block(breakMusicCheckBox(k));
    breakMusicCheckBox(k)->setChecked(on);
}
