#pragma once

#include "app/ITrayIcon.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

// The desktop's icon is made once the event loop runs: reaching the tray goes
// through the session bus (and may start one), which the window's first
// frame does not wait for. What is set before then is kept and applied.
class QtTrayIcon : public ITrayIcon
{
    Q_OBJECT
public:
    explicit QtTrayIcon(QObject *parent = nullptr);

    bool isAvailable() const override;
    void setIcon(const QIcon &icon) override;
    void setToolTip(const QString &text) override;
    void setContextMenu(QMenu *menu) override;
    void show() override { setVisible(true); }
    void hide() override { setVisible(false); }
    bool reportsDoubleClicks() const override { return !m_statusNotifier; }

private:
    void createIcon();
    void setVisible(bool visible);
    void onActivated(QSystemTrayIcon::ActivationReason why);

    // Null until the event loop has run.
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QIcon m_picture;
    QString m_toolTip;
    QPointer<QMenu> m_menu;
    bool m_visible = false;
    bool m_statusNotifier = false;
    // The last single click, to pair two of them into a double click:
    // the embedded tray reports a double click for the left button only.
    QSystemTrayIcon::ActivationReason m_lastClick = QSystemTrayIcon::Unknown;
    QElapsedTimer m_sinceLastClick;
};
