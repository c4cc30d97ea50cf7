#include "system/SystemMenu.h"

#include "core/IMessages.h"
#include "core/StartupLoad.h"
#include "store/Store.h"
#include "system/About.h"

namespace {

const QString AutostartColumn = QStringLiteral("acilis");

} // namespace

SystemMenu::SystemMenu(ControlModel &controls, Store &store, IMessages &messages,
                       const IDesktopFolders &folders, const QString &executable, Entries entries)
    : m_controls(controls), m_store(store), m_messages(messages), m_entries(entries),
      m_autostart(folders, executable,
                  {[&store] {
                       Dataset &settings = store.settingsRow();
                       settings.edit();
                       return settings.value(AutostartColumn);
                   },
                   [&store](const QString &flag) { store.saveSetting(AutostartColumn, flag); },
                   [&messages](const QString &text) { messages.notice(text); },
                   [&messages](const QString &text) { messages.error(text); },
                   [&messages](const QString &text) { return messages.question(text); }}),
      m_shortcuts(
          folders, executable, [&messages](const QString &text) { messages.notice(text); },
          [&messages](const QString &text) { messages.error(text); })
{
    controls.onClick(m_entries.autostartMenuAction, [this] { toggleAutostart(); });
    controls.onClick(m_entries.shortcutsMenuAction, [this] { addShortcuts(); });
    controls.onClick(m_entries.aboutMenuAction, [this] { showAbout(); });
}

void SystemMenu::registerStartupSteps(StartupLoad &load)
{
    load.addStep(6, QStringLiteral("autostart check mark"), [this] {
        m_controls.setChecked(m_entries.autostartMenuAction,
                              m_autostart.isOn(m_store.setting(AutostartColumn)));
    });
}

void SystemMenu::toggleAutostart()
{
    // The entry has turned its own check mark over; the flag and the entries
    // decide it.
    bool on = false;
    try {
        on = m_autostart.toggleAutostart();
    } catch (...) {
        m_controls.setChecked(m_entries.autostartMenuAction,
                              m_autostart.isOn(m_store.setting(AutostartColumn)));
        throw;
    }
    m_controls.setChecked(m_entries.autostartMenuAction, on);
}

void SystemMenu::addShortcuts()
{
    m_shortcuts.addShortcuts();
}

void SystemMenu::showAbout()
{
    m_messages.notice(aboutText());
}
