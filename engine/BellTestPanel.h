#pragma once

#include <QFrame>

class BellTestControls;
class BreakMusic;
class BreakSchedule;
class QAbstractButton;
class QLabel;
class QSlider;

// The bell-test panel of the main page: one row per bell (title, information
// line, play and stop buttons, volume slider), the break-music switch, the
// break volume slider, "Müziği Durdur" and "Sayfaya Git". Only layout: the
// widgets carry the names of the controls they show, and the control binder
// drives them.
class BellTestPanel : public QFrame
{
    Q_OBJECT
public:
    BellTestPanel(const BellTestControls &controls, const BreakMusic &breakMusic,
                  const BreakSchedule &breakSchedule, QWidget *parent = nullptr);

private:
    void addBellRow(int top, const QString &accent, const BellTestControls &controls, int bell);
};
