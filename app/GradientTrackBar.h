#pragma once

#include <QAbstractSlider>

// A progress bar the user can click: pressing moves the position to the
// point under the pointer (the drawn track's left end 0, its right end the
// maximum, beyond the ends clamped), the thumb follows while the button is
// held, and releasing over the bar reports a click. Its track is drawn in a
// colour gradient.
class GradientTrackBar : public QAbstractSlider
{
    Q_OBJECT
public:
    explicit GradientTrackBar(QWidget *parent = nullptr);

    // The position under a point of the bar, within 0..maximum.
    int valueAt(int x) const;
    // Where the track is drawn, inset from the bar's edges by the thumb's
    // half width.
    QRectF track() const;

signals:
    // The button was released over the bar.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
