/*
 * Draws an SVG picture from the program's resources, scaled to fill the widget with its
 * proportions kept; the widget ignores the mouse.
 */
#include "app/PictureBox.h"

#include "app/Pictures.h"

#include <QPainter>

PictureBox::PictureBox(const QString &picture, QWidget *parent)
    : QWidget(parent), m_renderer(Pictures::path(picture))
{
    m_renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_renderer.render(&p, QRectF(rect()));
}
