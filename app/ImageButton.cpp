/*
 * A button drawn from an SVG, rasterised at the device pixel size and cached in two slots, normal
 * and greyed. The paint handler picks the slot by enabled state, offsets the picture when pressed
 * and adds a hover glow. enterEvent and leaveEvent switch the glow on and off by repainting.
 */
#include "app/ImageButton.h"

#include "app/Pictures.h"

#include <QImage>
#include <QPainter>

ImageButton::ImageButton(const QString &picture, QWidget *parent)
    : QAbstractButton(parent), m_renderer(Pictures::path(picture))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QPixmap ImageButton::rendered(bool greyed)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    QPixmap &cached = m_cache[greyed ? 1 : 0];
    // A slot is redrawn only when the widget's size or the screen's pixel ratio changes: 38 by 38
    // at ratio 1.5 needs 57 by 57.
    if (cached.size() == pixels)
        return cached;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        m_renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    if (greyed) {
        // Washed-out grey, the usual look of something unavailable.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(line[x]);
                // Moves each pixel halfway to white: grey 0 becomes 127, grey 200 becomes 227.
                const int light = grey + (255 - grey) / 2;
                line[x] = qRgba(light, light, light, qAlpha(line[x]));
            }
        }
    }
    cached = QPixmap::fromImage(image);
    // Marks the pixmap's ratio so it is drawn at the widget's logical size.
    cached.setDevicePixelRatio(ratio);
    return cached;
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool down = isDown() && isEnabled();
    const QPixmap pixmap = rendered(!isEnabled());
    p.drawPixmap(down ? QPoint(1, 1) : QPoint(0, 0), pixmap);
    if (m_hovered && isEnabled() && !down) {
        // A soft glow on hover, inside the picture's rounded frame.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -2), 6, 6);
    }
}

void ImageButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
