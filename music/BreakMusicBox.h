#pragma once

#include <QFrame>

#include <functional>

class BreakMusic;
class BreakSchedule;
class IMessages;
class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QSlider;

// The break-music box of the bell-test panel: "Teneffüslerde müzik çalsın",
// the break volume and "Müziği Durdur". It shows what BreakSchedule and
// BreakMusic hold, is put out of reach as BreakSchedule's box state says
// (while a bell rings, during a ceremony), and hands the user's actions to
// them; an error of an action is shown as a message. The panel may add
// buttons of its own beside "Müziği Durdur".
class BreakMusicBox : public QFrame
{
    Q_OBJECT
public:
    BreakMusicBox(BreakMusic &music, BreakSchedule &schedule, IMessages &messages,
                  QWidget *parent = nullptr);

    // Puts the button beside "Müziği Durdur", as tall as it and sharing the row's width with it.
    void addButton(QPushButton *button);

private:
    void act(const std::function<void()> &action);
    void showBreakVolume(int volume);
    void showMusicInBreaks(bool on);
    void showEnabled();

    BreakMusic &m_music;
    BreakSchedule &m_schedule;
    IMessages &m_messages;
    QCheckBox *m_musicInBreaksCheckBox;
    QSlider *m_breakMusicVolumeSlider;
    QPushButton *m_breakMusicStopButton;
    QHBoxLayout *m_buttonRow;
};
