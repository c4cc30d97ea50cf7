#pragma once

#include <QWidget>

#include <array>

class BreakSchedule;
class IMessages;
class QCheckBox;

// The eleven switches of break music, one per break, as a column of check
// boxes for the timetable page, which places each beside its break. They
// show BreakSchedule's switches and toggle them; an error of a toggle is
// shown as a message.
class BreakMusicSwitches : public QWidget
{
    Q_OBJECT
public:
    BreakMusicSwitches(BreakSchedule &schedule, IMessages &messages, QWidget *parent = nullptr);

    // The switch of break k (1..11).
    QCheckBox *breakMusicCheckBox(int k) const;

private:
    void showSwitch(int k, bool on);

    BreakSchedule &m_schedule;
    IMessages &m_messages;
    std::array<QCheckBox *, 11> m_checkBoxes{};
};
