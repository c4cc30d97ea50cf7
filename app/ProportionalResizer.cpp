/*
 * Rescales a window's contents by filtering the window's resize events. eventFilter works out two
 * pairs of ratios: the new size over the previous one, and the new size over the first one.
 * scaleChildren then walks the widget tree. Widgets placed by hand are scaled step by step from
 * their stored exact geometry, while layouts are rescaled from their recorded design values. These
 * values live as dynamic properties on the objects themselves and are recorded the first time each
 * is seen. Spacers are not QObjects, so m_spacerDesign holds theirs.
 */
#include "app/ProportionalResizer.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QResizeEvent>
#include <QWidget>

#include <cmath>

namespace {

// Dynamic property names: the unrounded rectangle, and the rounded one last set, which shows
// whether something else has moved the widget since.
const char *const ExactGeometry = "velorinExactGeometry";
const char *const SetGeometry = "velorinScaledGeometry";
// What a layout and a control it places had at the design size.
const char *const DesignMargins = "velorinDesignMargins";
const char *const DesignSpacing = "velorinDesignSpacing";
const char *const DesignMinimum = "velorinDesignMinimum";
const char *const DesignMaximum = "velorinDesignMaximum";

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

int scaled(int length, double ratio)
{
    // lround rounds halves away from zero: 5 × 1.5 = 7.5 gives 8.
    return int(std::lround(length * ratio));
}

// A limit of QWIDGETSIZE_MAX means none, and stays so.
int scaledLimit(int length, double ratio)
{
    return length >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : scaled(length, ratio);
}

// The first call stores now as the design value; later calls return the stored value and ignore
// now, so limits, margins and spacings scale from the first size.
QVariant recorded(QObject *object, const char *name, const QVariant &now)
{
    QVariant design = object->property(name);
    if (!design.isValid()) {
        object->setProperty(name, now);
        design = now;
    }
    return design;
}

void scaleLimits(QWidget *w, double xRatio, double yRatio)
{
    const QSize minimum = recorded(w, DesignMinimum, w->minimumSize()).toSize();
    const QSize maximum = recorded(w, DesignMaximum, w->maximumSize()).toSize();
    w->setMinimumSize(scaled(minimum.width(), xRatio), scaled(minimum.height(), yRatio));
    w->setMaximumSize(scaledLimit(maximum.width(), xRatio), scaledLimit(maximum.height(), yRatio));
}

} // namespace

ProportionalResizer::ProportionalResizer(QWidget *window, QWidget *content)
    : QObject(window), m_window(window), m_content(content), m_previous(window->size()),
      m_design(m_previous)
{
    window->installEventFilter(this);
}

bool ProportionalResizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        const QSize now = static_cast<QResizeEvent *>(event)->size();
        // A window first seen with an empty size takes its first non-empty size as the design
        // size.
        if (m_design.isEmpty())
            m_design = now;
        // Empty sizes are neither scaled to nor kept as previous, which also avoids dividing by
        // zero.
        if (now != m_previous && !m_previous.isEmpty() && !now.isEmpty()) {
            // For example, going from 800×600 to 1000×600 with a design size of 800×600 gives x =
            // 1.25 and y = 1.0, and the same ratios from the design size.
            const Ratios ratios{double(now.width()) / m_previous.width(),
                                double(now.height()) / m_previous.height(),
                                double(now.width()) / m_design.width(),
                                double(now.height()) / m_design.height()};
            scaleChildren(m_content, ratios);
        }
        if (!now.isEmpty())
            m_previous = now;
    }
    return QObject::eventFilter(watched, event);
}

void ProportionalResizer::scaleChildren(QWidget *parent, const Ratios &ratios)
{
    QLayout *layout = parent->layout();
    if (layout)
        scaleLayout(layout, ratios.xFromDesign, ratios.yFromDesign);
    for (QObject *object : parent->children()) {
        auto *w = qobject_cast<QWidget *>(object);
        // Child windows, such as dialogs, keep their own geometry.
        if (!w || w->isWindow())
            continue;
        if (!layout || !places(layout, w)) {
            // Continue from the exact geometry, unless the control has been
            // placed anew since the last change.
            QRectF exact = w->property(ExactGeometry).toRectF();
            // A differing geometry means something else moved the widget, so its present rectangle
            // becomes the base. Otherwise, with exact x 10.4 and a ratio of 1.5, x becomes 15.6
            // and is set as 16, and the next change starts from 15.6.
            if (w->property(SetGeometry).toRect() != w->geometry() || exact.isNull())
                exact = QRectF(w->geometry());
            exact = QRectF(exact.x() * ratios.x, exact.y() * ratios.y, exact.width() * ratios.x,
                           exact.height() * ratios.y);
            const QRect rounded(qRound(exact.x()), qRound(exact.y()), qRound(exact.width()),
                                qRound(exact.height()));
            w->setGeometry(rounded);
            w->setProperty(ExactGeometry, exact);
            w->setProperty(SetGeometry, w->geometry());
        }
        // Widgets placed by a layout are still descended into, so their own children and layouts
        // get scaled.
        if (!placesItsOwnParts(w))
            scaleChildren(w, ratios);
    }
}

void ProportionalResizer::scaleLayout(QLayout *layout, double xRatio, double yRatio)
{
    const QMargins now = layout->contentsMargins();
    const QRect margins =
        recorded(layout, DesignMargins, QRect(now.left(), now.top(), now.right(), now.bottom()))
            .toRect();
    // The stored QRect packs left, top, right and bottom into x, y, width and height.
    layout->setContentsMargins(scaled(margins.x(), xRatio), scaled(margins.y(), yRatio),
                               scaled(margins.width(), xRatio), scaled(margins.height(), yRatio));

    if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
        const bool across = box->direction() == QBoxLayout::LeftToRight ||
                            box->direction() == QBoxLayout::RightToLeft;
        const int spacing = recorded(box, DesignSpacing, box->spacing()).toInt();
        // A negative spacing, the style's default, and a spacing of zero are left as they are;
        // horizontal boxes scale by the width ratio, vertical ones by the height ratio.
        if (spacing > 0)
            box->setSpacing(scaled(spacing, across ? xRatio : yRatio));
    } else if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        const QPoint spacing = recorded(grid, DesignSpacing,
                                        QPoint(grid->horizontalSpacing(), grid->verticalSpacing()))
                                   .toPoint();
        if (spacing.x() > 0)
            grid->setHorizontalSpacing(scaled(spacing.x(), xRatio));
        if (spacing.y() > 0)
            grid->setVerticalSpacing(scaled(spacing.y(), yRatio));
    }

    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget())
            scaleLimits(w, xRatio, yRatio);
        else if (QLayout *nested = item->layout())
            scaleLayout(nested, xRatio, yRatio);
        else if (QSpacerItem *spacer = item->spacerItem()) {
            // Spacers are keyed by pointer, and the first sizeHint seen for one is kept as its
            // design size.
            const QSize design =
                m_spacerDesign.contains(spacer) ? m_spacerDesign.value(spacer) : spacer->sizeHint();
            m_spacerDesign.insert(spacer, design);
            const QSizePolicy policy = spacer->sizePolicy();
            spacer->changeSize(scaled(design.width(), xRatio), scaled(design.height(), yRatio),
                               policy.horizontalPolicy(), policy.verticalPolicy());
        }
    }
    // Marks the layout dirty so the new margins, spacings and limits apply at its next pass.
    layout->invalidate();
}
