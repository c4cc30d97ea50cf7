/*
 * Keeps the start-hidden flag as read from the store, and tells listeners and the user when it
 * turns over. Both load and toggleStartHidden go through setOn, which emits changed only on a real
 * change. toggleStartHidden saves first, so a save that throws leaves m_on and the message
 * untouched.
 */
#include "system/StartHidden.h"

#include "core/IMessages.h"
#include "store/Store.h"

namespace {

const QString StartHiddenOn = QStringLiteral("Velorin açılışta görünmeyecek.\n"
                                             "Sistem Tepsisinde ( Saatin Yanında ) arkaplanda "
                                             "çalışacak ");
const QString StartHiddenOff = QStringLiteral("Velorin ilk açılışta görünecek.\n"
                                              "kapat tuşuyla beraber Sistem Tepsisinde ( Saatin "
                                              "Yanında ) arkaplanda çalışacak ");

} // namespace

StartHidden::StartHidden(Store &store, IMessages &messages, QObject *parent)
    : QObject(parent), m_store(store), m_messages(messages)
{
}

void StartHidden::load()
{
    setOn(m_store.settings().startHidden);
}

void StartHidden::toggleStartHidden()
{
    // The stored flag decides, not what this object last saw: only "True" is on.
    Settings settings = m_store.settings();
    settings.startHidden = !settings.startHidden;
    m_store.save(settings);
    setOn(settings.startHidden);
    m_messages.notice(settings.startHidden ? StartHiddenOn : StartHiddenOff);
}

void StartHidden::setOn(bool on)
{
    // A repeated load of an unchanged flag emits nothing.
    if (m_on == on)
        return;
    m_on = on;
    emit changed(on);
}
