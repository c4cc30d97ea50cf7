/*
 * Ties the system entries of the settings menu to the store and the message channel. Autostart
 * gets callbacks that read and write the stored autostart flag as the text "True" or "False", and
 * that pass notices, errors and questions on to IMessages. Shortcuts gets only the notice and
 * error callbacks. The check mark is cached in m_autostartOn, and it changes only through
 * setAutostartOn, which emits autostartChanged on a real change.
 */
#include "system/SystemMenu.h"

#include "core/IMessages.h"
#include "store/Store.h"
#include "system/About.h"

namespace {

QString flagText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

SystemMenu::SystemMenu(Store &store, IMessages &messages, const IDesktopFolders &folders,
                       const QString &executable, QObject *parent)
    : QObject(parent), m_store(store), m_messages(messages),
      m_autostart(folders, executable,
                  {[this] { return storedAutostartFlag(); },
                   [this](const QString &flag) {
                       Settings settings = m_store.settings();
                       // Only the exact text "True" stores on; "true" or an empty text store off.
                       settings.autostart = flag == QLatin1String("True");
                       m_store.save(settings);
                   },
                   [&messages](const QString &text) { messages.notice(text); },
                   [&messages](const QString &text) { messages.error(text); },
                   [&messages](const QString &text) { return messages.question(text); }}),
      m_shortcuts(
          folders, executable, [&messages](const QString &text) { messages.notice(text); },
          [&messages](const QString &text) { messages.error(text); })
{
}

QString SystemMenu::storedAutostartFlag() const
{
    return flagText(m_store.settings().autostart);
}

void SystemMenu::loadAutostart()
{
    setAutostartOn(m_autostart.isOn(storedAutostartFlag()));
}

void SystemMenu::toggleAutostart()
{
    bool on = false;
    try {
        on = m_autostart.toggleAutostart();
    } catch (...) {
        // The mark is rebuilt from what the store and the entries hold now, before the error goes
        // on.
        setAutostartOn(m_autostart.isOn(storedAutostartFlag()));
        throw;
    }
    setAutostartOn(on);
}

void SystemMenu::addShortcuts()
{
    m_shortcuts.addShortcuts();
}

void SystemMenu::showAbout()
{
    m_messages.notice(aboutText());
}

void SystemMenu::setAutostartOn(bool on)
{
    if (m_autostartOn == on)
        return;
    m_autostartOn = on;
    emit autostartChanged(on);
}
