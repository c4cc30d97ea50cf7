#include "app/EnterMovesFocus.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QObject::eventFilter(watched, event);
    // Only plain Enter moves on: Ctrl+Enter types a line break where a field
    // takes several lines.
    if ((key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget != QApplication::focusWidget())
        return QObject::eventFilter(watched, event);
    // Message boxes and file dialogs keep their own Enter, and so does an
    // open drop-down list, where Enter picks the item and closes the list.
    if (qobject_cast<QDialog *>(widget->window()) || widget->window()->windowType() == Qt::Popup)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // keep Enter from reaching a default button's shortcut
        return true;
    }
    if (QWidget *next = widget->nextInFocusChain()) {
        // Skip what cannot take the focus, as Tab does.
        QWidget *w = next;
        // A widget that hands its focus to another (the text part of an
        // editable list) is skipped too, or the focus would stay put.
        while (w != widget && !(w->isEnabled() && w->isVisible() && !w->focusProxy() &&
                                (w->focusPolicy() & Qt::TabFocus)))
            w = w->nextInFocusChain();
        w->setFocus(Qt::TabFocusReason);
    }
    return true;
}
