/*
 * Paints the page chrome: the sideways caption, the red close button, the title strip along a
 * page's edge and the light page face. PageStrip owns a VerticalLabel fitted between the close
 * button's row and the strip's foot. addProgramIcon shrinks that space and refits the title
 * through placeTitle, so it belongs after the constructor. Each paint draws straight from the
 * widget's state and palette.
 */
#include "app/PageStrip.h"

#include "app/PictureBox.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
const int ButtonSize = 22;
const int IconSize = 20;
} // namespace

void VerticalLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    // Turned a quarter to the left: the text runs from the bottom upwards.
    p.translate(0, height());
    p.rotate(-90);
    p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
}

CloseToolButton::CloseToolButton(QWidget *parent) : QToolButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Kapat"));
}

void CloseToolButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the one-pixel border falls on whole pixels instead of blurring
    // across two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    // Pressed is tested before hover, since a pressed button is also under the mouse.
    if (isDown()) {
        fill.setColorAt(0, QColor(0xb0, 0x27, 0x20));
        fill.setColorAt(1, QColor(0xd2, 0x3f, 0x36));
    } else if (underMouse()) {
        fill.setColorAt(0, QColor(0xff, 0x7a, 0x70));
        fill.setColorAt(1, QColor(0xd8, 0x36, 0x2c));
    } else {
        fill.setColorAt(0, QColor(0xf0, 0x62, 0x58));
        fill.setColorAt(1, QColor(0xc3, 0x2b, 0x22));
    }
    p.setPen(QPen(QColor(0x8e, 0x1f, 0x19), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 4, 4);
    // Each arm of the cross starts 32% of the width in from a corner. On a 22-pixel button the box
    // is 21 wide, so that is about 6.7 pixels, and the pen is 2.1 pixels wide.
    const qreal m = box.width() * 0.32;
    p.setPen(QPen(Qt::white, qMax<qreal>(2.0, box.width() / 10.0), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(box.topLeft() + QPointF(m, m), box.bottomRight() - QPointF(m, m));
    p.drawLine(box.topRight() + QPointF(-m, m), box.bottomLeft() + QPointF(m, -m));
}

PageStrip::PageStrip(const QString &title, const QSize &size, QWidget *parent)
    : QWidget(parent), m_title(new VerticalLabel(title, this))
{
    resize(size);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(palette);
    // Mouse presses on the title go to the strip beneath it.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without an icon the title reaches to 4 pixels above the strip's foot.
    placeTitle(size.height() - 4);
}

void PageStrip::placeTitle(int bottom)
{
    // The title runs from below the close button down to the bottom given,
    // in the largest letters (up to 13 pixels) that let it fit.
    const int top = ButtonSize + 8;
    const int length = bottom - top;
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // Tries sizes 13 down to 8 and keeps the first that fits with 4 pixels to spare. If none fits,
    // the loop ends with 8 pixels anyway. For example, with top 30 and bottom 296, length is 266,
    // so the text must measure at most 262.
    for (int pixels = 13; pixels >= 8; --pixels) {
        font.setPixelSize(pixels);
        font.setLetterSpacing(QFont::AbsoluteSpacing, pixels >= 12 ? 1.5 : 0.5);
        if (QFontMetrics(font).horizontalAdvance(m_title->text()) <= length - 4)
            break;
    }
    m_title->setFont(font);
    m_title->setGeometry(0, top, width(), length);
}

CloseToolButton *PageStrip::addCloseButton(const QString &objectName, const QPoint &place)
{
    auto *button = new CloseToolButton(this);
    button->setObjectName(objectName);
    button->setGeometry(QRect(place, QSize(ButtonSize, ButtonSize)));
    // closeButton returns only the last button added; earlier ones stay as children of the strip.
    m_close = button;
    return button;
}

void PageStrip::addProgramIcon()
{
    auto *icon = new PictureBox(QStringLiteral("velorin"), this);
    // Centred across the strip, 4 pixels above its foot; on a strip 24 pixels wide, x is (24 - 20)
    // / 2 = 2.
    icon->setGeometry((width() - IconSize) / 2, height() - IconSize - 4, IconSize, IconSize);
    // The title is refitted to end 4 pixels above the icon, so it may drop to smaller letters.
    placeTitle(icon->y() - 4);
}

void PageStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The desktop's caption colour, with a little depth across the strip.
    const QColor caption = palette().color(QPalette::Active, QPalette::Highlight);
    QLinearGradient fill(0, 0, width(), 0);
    fill.setColorAt(0, caption.lighter(118));
    fill.setColorAt(1, caption.darker(125));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 4, 4);
}

void paintPageFace(QWidget &page)
{
    // Meant for the page's own paintEvent, since a QPainter can only open on a widget while that
    // widget is painting.
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(page.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, QColor(0xfb, 0xfc, 0xfe));
    fill.setColorAt(1, QColor(0xe9, 0xef, 0xf7));
    p.setPen(QPen(QColor(0x6f, 0x8f, 0xbf), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 5, 5);
}
