#pragma once

#include "system/Autostart.h"
#include "system/Shortcuts.h"

#include <QObject>

class IDesktopFolders;
class IMessages;
class Store;

// The system entries of the "Ayarlar" menu: autostart at log-on, launchers
// on the desktop and in the start menu, and the about message.
class SystemMenu : public QObject
{
    Q_OBJECT
public:
    // executable: the running program's absolute path.
    SystemMenu(Store &store, IMessages &messages, const IDesktopFolders &folders,
               const QString &executable, QObject *parent = nullptr);

    // Start-up load: whether autostart is on, from the stored flag and the entries.
    void loadAutostart();

    // The autostart check mark: the flag is on and an entry of ours exists.
    bool isAutostartOn() const { return m_autostartOn; }

    // Turns autostart over (see Autostart::toggleAutostart). An error that
    // escapes it leaves the state as the store and the entries say.
    void toggleAutostart();
    void addShortcuts();
    void showAbout();

signals:
    void autostartChanged(bool on);

private:
    QString storedAutostartFlag() const;
    void setAutostartOn(bool on);

    Store &m_store;
    IMessages &m_messages;
    Autostart m_autostart;
    Shortcuts m_shortcuts;
    bool m_autostartOn = false;
};
