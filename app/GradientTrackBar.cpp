/*
 * A horizontal slider painted as a rounded track, with a gradient fill up to the value and a round
 * thumb. track() gives the geometry that both painting and valueAt use, so a press maps to the
 * same pixel the thumb is drawn at. The mouse handlers set the value while the left button is held
 * and emit clicked on a release inside the widget.
 */
#include "app/GradientTrackBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

GradientTrackBar::GradientTrackBar(QWidget *parent) : QAbstractSlider(parent)
{
    setOrientation(Qt::Horizontal);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QRectF GradientTrackBar::track() const
{
    // The track's thickness is half the height, up to 10, and the same amount is left free at each
    // end. A 200 by 20 bar gives a track starting at x 10, 180 wide, at y 5, 10 high.
    const qreal h = qMin<qreal>(10, height() / 2.0);
    return QRectF(h, (height() - h) / 2.0, width() - 2 * h, h);
}

int GradientTrackBar::valueAt(int x) const
{
    // Over the drawn track, so that the thumb lands where the user pointed:
    // its first pixel and all left of it give 0, its last pixel and all
    // right of it the maximum.
    const QRectF t = track();
    // When the track is too narrow to map, the left half gives the minimum and the right half the
    // maximum.
    if (t.width() <= 1)
        return x < width() / 2 ? minimum() : maximum();
    // Dividing by the width minus one puts the last pixel at 1. On the 180-wide track above with
    // range 0..100, x 10 gives 0, x 189 gives 100, and x 99 gives about 0.497, so 50.
    const double share = qBound(0.0, (x - t.left()) / (t.width() - 1), 1.0);
    return minimum() + qRound(share * (maximum() - minimum()));
}

void GradientTrackBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF t = track();
    const qreal r = t.height() / 2;

    p.setPen(QPen(QColor(0x9a, 0xae, 0xc8), 1));
    p.setBrush(QColor(0xf2, 0xf5, 0xfa));
    p.drawRoundedRect(t, r, r);

    const double span = maximum() - minimum();
    // An empty range is drawn as 0 instead of dividing by zero.
    const double share = span > 0 ? (value() - minimum()) / span : 0.0;
    QRectF done = t;
    done.setWidth(t.width() * share);
    if (done.width() > 0) {
        // The gradient spans the whole track, so each position keeps its colour and the fill only
        // uncovers more of it.
        QLinearGradient fill(t.topLeft(), t.topRight());
        fill.setColorAt(0.0, QColor(0x2e, 0xa0, 0x43));
        fill.setColorAt(0.5, QColor(0xf2, 0xc2, 0x2e));
        fill.setColorAt(1.0, QColor(0xe0, 0x4a, 0x2f));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(done, r, r);
    }

    const QPointF centre(t.left() + t.width() * share, t.center().y());
    const qreal knob = qMin<qreal>(height() / 2.0 - 1, t.height() * 0.95);
    p.setPen(QPen(QColor(0x1d, 0x4f, 0x9c), 2));
    p.setBrush(isSliderDown() ? QColor(0xdc, 0xe8, 0xf8) : QColor(Qt::white));
    p.drawEllipse(centre, knob, knob);
}

void GradientTrackBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractSlider::mousePressEvent(event);
    setSliderDown(true);
    // QAbstractSlider::setValue clamps the value and emits valueChanged. update() repaints the
    // thumb's pressed colour even when the value stays the same.
    setValue(valueAt(event->position().toPoint().x()));
    update();
}

void GradientTrackBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!isSliderDown())
        return;
    setValue(valueAt(event->position().toPoint().x()));
}

void GradientTrackBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isSliderDown())
        return QAbstractSlider::mouseReleaseEvent(event);
    setSliderDown(false);
    update();
    // A release outside the widget ends the drag without a click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}
