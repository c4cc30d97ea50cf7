#pragma once

#include <QFrame>

class BellTestControls;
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
    // breakMusicBox: the break-music box, which the panel takes in below the
    // bell rows.
    BellTestPanel(const BellTestControls &controls, QFrame *breakMusicBox,
                  QWidget *parent = nullptr);

private:
    void addBellRow(int top, const QString &accent, const BellTestControls &controls, int bell);
};
