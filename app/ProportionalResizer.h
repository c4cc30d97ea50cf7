#pragma once

#include <QHash>
#include <QObject>
#include <QSize>

class QLayout;
class QSpacerItem;
class QWidget;

// Keeps the window's layout in proportion: whenever the window's size
// changes, every control in it, at any depth, is moved and resized by the
// ratio of the new size to the previous one (left and width by the widths,
// top and height by the heights), each rounded to a whole pixel. A control
// that a layout places is left to that layout; the layout's margins and
// spacings, its fixed gaps and the size limits of the controls it places
// (a fixed height, say) are scaled instead, from what they were at the size
// the window had first, so the layout keeps the same proportions too.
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
    struct Ratios
    {
        double x, y;                     // from the previous size
        double xFromDesign, yFromDesign; // from the first size
    };
    void scaleChildren(QWidget *parent, const Ratios &ratios);
    void scaleLayout(QLayout *layout, double xRatio, double yRatio);

    QWidget *m_window;
    QWidget *m_content;
    QSize m_previous;
    QSize m_design; // the window's first size, which the layouts were made for
    QHash<const QSpacerItem *, QSize> m_spacerDesign;
};
