#include "app/QtTrayIcon.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QTimer>

QtTrayIcon::QtTrayIcon(QObject *parent) : ITrayIcon(parent)
{
    QTimer::singleShot(0, this, &QtTrayIcon::createIcon);
}

void QtTrayIcon::createIcon()
{
    // Where a StatusNotifier watcher is on the session bus the tray is one of
    // its hosts, whether Qt talks to it or an embedding proxy stands between:
    // either way clicks arrive one by one. The panel may start after us, so
    // the watcher is followed, not asked once.
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface()) {
        m_statusNotifier = bus.interface()->isServiceRegistered(watcher);
        auto *follow = new QDBusServiceWatcher(watcher, bus,
                                               QDBusServiceWatcher::WatchForRegistration |
                                                   QDBusServiceWatcher::WatchForUnregistration,
                                               this);
        connect(follow, &QDBusServiceWatcher::serviceRegistered, this,
                [this] { m_statusNotifier = true; });
        connect(follow, &QDBusServiceWatcher::serviceUnregistered, this,
                [this] { m_statusNotifier = false; });
    }
    m_icon = std::make_unique<QSystemTrayIcon>(m_picture, this);
    m_icon->setToolTip(m_toolTip);
    m_icon->setContextMenu(m_menu);
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, &QtTrayIcon::onActivated);
    m_icon->setVisible(m_visible);
}

void QtTrayIcon::setIcon(const QIcon &icon)
{
    m_picture = icon;
    if (m_icon)
        m_icon->setIcon(icon);
}

void QtTrayIcon::setToolTip(const QString &text)
{
    m_toolTip = text;
    if (m_icon)
        m_icon->setToolTip(text);
}

void QtTrayIcon::setContextMenu(QMenu *menu)
{
    m_menu = menu;
    if (m_icon)
        m_icon->setContextMenu(menu);
}

void QtTrayIcon::setVisible(bool visible)
{
    m_visible = visible;
    if (m_icon)
        m_icon->setVisible(visible);
}

bool QtTrayIcon::isAvailable() const
{
    // Asked of the desktop, not of the icon: an icon can report itself
    // visible where no notification area shows it.
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::onActivated(QSystemTrayIcon::ActivationReason why)
{
    switch (why) {
    case QSystemTrayIcon::DoubleClick:
        m_lastClick = QSystemTrayIcon::Unknown;
        emit doubleClicked();
        return;
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Context: {
        const bool pairs = m_lastClick == why && m_sinceLastClick.isValid() &&
                           m_sinceLastClick.elapsed() <= QApplication::doubleClickInterval();
        m_sinceLastClick.start();
        if (pairs) {
            m_lastClick = QSystemTrayIcon::Unknown;
            // A left double click comes as Trigger then DoubleClick; the
            // DoubleClick reset the pair, so this is another button's.
            emit doubleClicked();
            return;
        }
        m_lastClick = why;
        if (why != QSystemTrayIcon::Context)
            emit clicked();
        return;
    }
    case QSystemTrayIcon::Unknown:
        return;
    }
}
