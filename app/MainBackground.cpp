/*
 * Paints the window's background picture stretched over the widget's whole area. It renders the
 * picture into a pixmap once for each device-pixel size, then copies only the exposed rectangle of
 * that pixmap on each repaint.
 */
#include "app/MainBackground.h"

#include "app/Pictures.h"

#include <QPaintEvent>
#include <QPainter>

MainBackground::MainBackground(QWidget *parent)
    : QWidget(parent), m_renderer(Pictures::path(QStringLiteral("background")))
{
    setObjectName(QStringLiteral("MainBackground"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
}

void MainBackground::paintEvent(QPaintEvent *event)
{
    // The cache is sized in physical pixels, so a move to a screen with another ratio also
    // re-renders it; at ratio 2, for example, a 633×513 area gives a 1266×1026 pixmap.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (m_cache.size() != pixels) {
        // Rendered once per size: the picture is drawn under every repaint.
        QPixmap pixmap(pixels);
        pixmap.fill(Qt::white);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        m_renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
        p.end();
        pixmap.setDevicePixelRatio(ratio);
        m_cache = pixmap;
    }
    QPainter p(this);
    // The event rectangle is in logical pixels and the cache is in device pixels, so the source
    // rectangle is scaled by the same ratio.
    p.drawPixmap(
        event->rect(), m_cache,
        QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
}
