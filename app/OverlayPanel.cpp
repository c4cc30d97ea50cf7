/*
 * A framed panel fixed at a given rectangle on its parent that paints a rounded white-to-blue box
 * with an optional bold red caption centred in it. setText repaints only when the caption actually
 * changes.
 */
#include "app/OverlayPanel.h"

#include <QPainter>

OverlayPanel::OverlayPanel(const QString &objectName, const QRect &place, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    setGeometry(place);
}

void OverlayPanel::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    update();
}

void OverlayPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, QColor(0xff, 0xff, 0xff));
    fill.setColorAt(1, QColor(0xe6, 0xed, 0xf6));
    p.setPen(QPen(QColor(0x6f, 0x8f, 0xbf), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 6, 6);

    QFont font(QStringLiteral("Arial"));
    // The caption scales with the panel's height, 22 px at the 384 px design height and 11 px at
    // 192 px, and never drops below 8 px.
    font.setPixelSize(qMax(8, height() * 22 / 384));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xd3, 0x1f, 0x1f));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}
