#pragma once

#include <QObject>

class QIcon;
class QMenu;

// The program's icon in the desktop's notification area. The real one is
// QtTrayIcon; tests drive a fake.
class ITrayIcon : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the desktop has a notification area now, so that a window
    // hidden there can be brought back through the icon.
    virtual bool isAvailable() const = 0;
    virtual void setIcon(const QIcon &icon) = 0;
    virtual void setToolTip(const QString &text) = 0;
    // The menu opened by the right mouse button on the icon.
    virtual void setContextMenu(QMenu *menu) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Whether the desktop's tray reports double clicks. StatusNotifier hosts
    // hand the program single activations only, so there a click has to do
    // what a double click does elsewhere.
    virtual bool reportsDoubleClicks() const = 0;

signals:
    // A single click with the left or middle button.
    void clicked();
    // A double click with any button that reaches the icon.
    void doubleClicked();
};
