#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Keeps the window's layout in proportion: whenever the window's size
// changes, every control in it, at any depth, is moved and resized by the
// ratio of the new size to the previous one (left and width by the widths,
// top and height by the heights), each rounded to a whole pixel. A control
// that a layout places, directly or in a nested layout, is left to that
// layout, and so are its insides.
//
// The exact, unrounded geometry of each control is carried from one change
// to the next, so a long drag of the window's edge does not let rounding
// errors pile up and the controls do not wander: going back to an earlier
// size gives back the earlier layout. A control that was moved by other
// means (a page dragged by its caption) continues from where it is.
class ProportionalResizer : public QObject
{
    Q_OBJECT
public:
    // window: the top-level window; content: the widget whose descendants
    // are scaled (the window's client area).
    ProportionalResizer(QWidget *window, QWidget *content);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scaleChildren(QWidget *parent, double xRatio, double yRatio);

    QWidget *m_window;
    QWidget *m_content;
    QSize m_previous;
};
