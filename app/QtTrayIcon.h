#pragma once

#include "app/ITrayIcon.h"

#include <QElapsedTimer>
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
    bool reportsDoubleClicks() const override { return !m_statusNotifier; }

private:
    void onActivated(QSystemTrayIcon::ActivationReason why);

    QSystemTrayIcon m_icon;
    bool m_statusNotifier = false;
    // The last single click, to pair two of them into a double click:
    // the embedded tray reports a double click for the left button only.
    QSystemTrayIcon::ActivationReason m_lastClick = QSystemTrayIcon::Unknown;
    QElapsedTimer m_sinceLastClick;
};
