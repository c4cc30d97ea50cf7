#include "app/QtTrayIcon.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

QtTrayIcon::QtTrayIcon(QObject *parent) : ITrayIcon(parent)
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
    connect(&m_icon, &QSystemTrayIcon::activated, this, &QtTrayIcon::onActivated);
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
