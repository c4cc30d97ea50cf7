#include "app/ProportionalResizer.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QWidget>

namespace {

const char *const ExactGeometry = "velorinExactGeometry";
const char *const SetGeometry = "velorinScaledGeometry";

// Widgets that place their own inner parts; those parts are left to them.
bool placesItsOwnParts(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w);
}

// Whether the layout, or one nested in it, places the widget.
bool places(const QLayout *layout, const QWidget *w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && places(item->layout(), w)))
            return true;
    }
    return false;
}

} // namespace

ProportionalResizer::ProportionalResizer(QWidget *window, QWidget *content)
    : QObject(window), m_window(window), m_content(content), m_previous(window->size())
{
    window->installEventFilter(this);
}

bool ProportionalResizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        const QSize now = static_cast<QResizeEvent *>(event)->size();
        if (now != m_previous && !m_previous.isEmpty() && !now.isEmpty()) {
            const double xRatio = double(now.width()) / m_previous.width();
            const double yRatio = double(now.height()) / m_previous.height();
            scaleChildren(m_content, xRatio, yRatio);
        }
        if (!now.isEmpty())
            m_previous = now;
    }
    return QObject::eventFilter(watched, event);
}

void ProportionalResizer::scaleChildren(QWidget *parent, double xRatio, double yRatio)
{
    const QLayout *layout = parent->layout();
    for (QObject *object : parent->children()) {
        auto *w = qobject_cast<QWidget *>(object);
        if (!w || w->isWindow())
            continue;
        if (layout && places(layout, w))
            continue; // the layout places it
        // Continue from the exact geometry, unless the control has been
        // placed anew since the last change.
        QRectF exact = w->property(ExactGeometry).toRectF();
        if (w->property(SetGeometry).toRect() != w->geometry() || exact.isNull())
            exact = QRectF(w->geometry());
        exact = QRectF(exact.x() * xRatio, exact.y() * yRatio, exact.width() * xRatio,
                       exact.height() * yRatio);
        const QRect rounded(qRound(exact.x()), qRound(exact.y()), qRound(exact.width()),
                            qRound(exact.height()));
        w->setGeometry(rounded);
        w->setProperty(ExactGeometry, exact);
        w->setProperty(SetGeometry, w->geometry());
        if (!placesItsOwnParts(w))
            scaleChildren(w, xRatio, yRatio);
    }
}
