#include "app/QtTrayIcon.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

QtTrayIcon::QtTrayIcon(QObject *parent) : ITrayIcon(parent)
{
    // Qt picks a StatusNotifier icon when a watcher is on the session bus as
    // the icon is made, and the embedded tray otherwise; ask the same.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface())
        m_statusNotifier =
            bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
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
