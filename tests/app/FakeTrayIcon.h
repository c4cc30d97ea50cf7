#pragma once

#include "app/ITrayIcon.h"

#include <QIcon>
#include <QMenu>
#include <QPointer>

// A notification-area icon that only records what it was given. The test
// says whether the desktop has a notification area, what kind, and clicks it.
class FakeTrayIcon : public ITrayIcon
{
public:
    bool isAvailable() const override { return available; }
    void setIcon(const QIcon &i) override { icon = i; }
    void setToolTip(const QString &text) override { toolTip = text; }
    void setContextMenu(QMenu *m) override { menu = m; }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    bool reportsDoubleClicks() const override { return doubleClicks; }

    void click() { emit clicked(); }
    void doubleClick() { emit doubleClicked(); }

    bool available = true;
    bool doubleClicks = true; // false: a StatusNotifier host
    QIcon icon;
    QString toolTip;
    QPointer<QMenu> menu;
    bool shown = false;
};
