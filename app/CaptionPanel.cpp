/*
 * Builds a framed page whose caption strip, set two pixels in from the top-left, is its drag
 * handle. The page watches the strip's mouse events through an event filter: a left press raises
 * the page and starts a drag, moves carry it across its parent widget, and the release ends the
 * drag.
 */
#include "app/CaptionPanel.h"

#include "app/PageStrip.h"

#include <QMouseEvent>

CaptionPanel::CaptionPanel(const QString &objectName, const QString &title,
                           const QString &titleLabel, const QString &closeButton, const QSize &size,
                           QWidget *parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    resize(size);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The strip is 28 pixels wide and 4 shorter than the page, so a 2-pixel margin shows above and
    // below it; a 384-pixel page gets a 380-pixel strip.
    m_strip = new PageStrip(title, QSize(28, size.height() - 4), this);
    m_strip->move(2, 2);
    m_strip->addCloseButton(closeButton, QPoint(3, 3));
    m_strip->addProgramIcon();
    if (!titleLabel.isEmpty())
        m_strip->titleLabel()->setObjectName(titleLabel);
    m_strip->setCursor(Qt::SizeAllCursor);
    m_strip->installEventFilter(this);
}

bool CaptionPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_strip)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        raise();
        m_dragging = true;
        m_grab = mapFromGlobal(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        QWidget *window = parentWidget();
        // The new top-left is the pointer minus the grab point. In an 800-wide window a 424-wide
        // page has x held to 0..376, and qMax pins x to 0 when the page is wider than the window.
        QPoint place = window->mapFromGlobal(mouse->globalPosition().toPoint()) - m_grab;
        // The page stays within the window.
        place.setX(qBound(0, place.x(), qMax(0, window->width() - width())));
        place.setY(qBound(0, place.y(), qMax(0, window->height() - height())));
        move(place);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            break;
        m_dragging = false;
        return true;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void CaptionPanel::paintEvent(QPaintEvent *)
{
    paintPageFace(*this);
}
