#pragma once

#include "app/ITrayIcon.h"

#include <QSystemTrayIcon>

class QtTrayIcon : public ITrayIcon
{
    Q_OBJECT
public:
    explicit QtTrayIcon(QObject *parent = nullptr);

    bool isAvailable() const override;
    void setIcon(const QIcon &icon) override { m_icon.setIcon(icon); }
    void setToolTip(const QString &text) override { m_icon.setToolTip(text); }
    void setContextMenu(QMenu *menu) override { m_icon.setContextMenu(menu); }
    void show() override { m_icon.show(); }
    void hide() override { m_icon.hide(); }

private:
    QSystemTrayIcon m_icon;
};
