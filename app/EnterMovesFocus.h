#pragma once

#include <QObject>

// Installed on the application: Enter (and the keypad's Enter) in any field of
// the window moves the focus to the next control, as Tab would, and the key
// itself is discarded, so it neither presses a button nor starts a new line.
// Enter with Ctrl (or another modifier) and Enter in dialogs and open
// drop-down lists are left to the widget.
class EnterMovesFocus : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
