#include "app/QtTrayIcon.h"

QtTrayIcon::QtTrayIcon(QObject *parent) : ITrayIcon(parent)
{
    connect(&m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::DoubleClick)
                    emit doubleClicked();
            });
}

bool QtTrayIcon::isAvailable() const
{
    // Asked of the desktop, not of the icon: an icon can report itself
    // visible where no notification area shows it.
    return QSystemTrayIcon::isSystemTrayAvailable();
}
