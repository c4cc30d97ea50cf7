/*
 * A framed page whose title strip is 32 pixels wide and inset 3 pixels from the top, left and
 * bottom; a 400-pixel-high page, for example, gets a 394-pixel-high strip.
 */
#include "app/StripPage.h"

#include "app/PageStrip.h"

StripPage::StripPage(const QString &objectName, const QString &title, const QString &closeButton,
                     const QSize &size, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    resize(size);
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_strip = new PageStrip(title, QSize(32, size.height() - 6), this);
    m_strip->move(3, 3);
    m_strip->addCloseButton(closeButton, QPoint(4, 4));
}

void StripPage::paintEvent(QPaintEvent *)
{
    paintPageFace(*this);
}
