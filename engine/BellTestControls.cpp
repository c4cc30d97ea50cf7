/*
 * Keeps the bell-test panel's state as a value and changes it only through copies: each handler
 * copies m_state, edits the copy and hands it to publish, which stores it and emits stateChanged
 * only when something differs. The engine's start, end and stop signals drive showRinging and
 * showIdle, while ceremonies call lockForCeremony and unlockAfterCeremony. m_lockedForCeremony
 * records a ceremony lock that no bell start has cleared since. The break-music schedule's volume
 * and stop button are set directly on BreakSchedule alongside the state, not through it.
 */
#include "engine/BellTestControls.h"

#include "music/BreakSchedule.h"
#include "store/Store.h"

#include <QFileInfo>

BellTestControls::BellTestControls(Store &store, BellEngine &engine, BreakSchedule &breakSchedule,
                                   QObject *parent)
    : QObject(parent), m_store(store), m_breakSchedule(breakSchedule)
{
    connect(&engine, &BellEngine::bellStarted, this, &BellTestControls::showRinging);
    connect(&engine, &BellEngine::bellEnded, this, [this](Bell bell) {
        BellTestPanelState next = m_state;
        // An assembly bell that ends on its own leaves the music stop button as it is, because
        // showRinging never disabled it for that bell.
        showIdle(next, bell, bell != Bell::Assembly);
        publish(next);
    });
    connect(&engine, &BellEngine::bellStopped, this, [this](Bell bell) {
        BellTestPanelState next = m_state;
        // A stopped bell always re-enables the music stop button, the assembly bell included.
        showIdle(next, bell, true);
        publish(next);
    });
}

void BellTestControls::loadInfoLines()
{
    for (Bell bell : BellEngine::RingingBells)
        showInfoLine(bell);
}

QString BellTestControls::infoLine(const QString &path, const QString &duration)
{
    // For example, the path "/x/a.mp3" with duration "12" gives "a.mp3     12 sn ".
    return QFileInfo(path).fileName() + QStringLiteral("     ") + duration + QStringLiteral(" sn ");
}

void BellTestControls::showInfoLine(Bell bell)
{
    const Settings::BellSound sound = m_store.settings().bell(bell);
    BellTestPanelState next = m_state;
    next.row(bell).infoLine = infoLine(sound.file, sound.seconds);
    publish(next);
}

void BellTestControls::publish(const BellTestPanelState &next)
{
    // Equal states publish nothing, so reloading an unchanged info line emits no signal.
    if (next == m_state)
        return;
    m_state = next;
    emit stateChanged();
}

void BellTestControls::setOtherSlidersEnabled(BellTestPanelState &next, Bell bell, bool enabled)
{
    // The break volume follows the other bells' sliders, locking and unlocking with them.
    m_breakSchedule.setBreakVolumeEnabled(enabled);
    for (Bell other : BellEngine::RingingBells) {
        if (other != bell)
            next.row(other).volumeEnabled = enabled;
    }
}

void BellTestControls::showRinging(Bell bell)
{
    // A bell start clears any ceremony lock, so a later unlockAfterCeremony does nothing and this
    // bell's own end frees the panel.
    m_lockedForCeremony = false;
    BellTestPanelState next = m_state;
    if (bell == Bell::Assembly) {
        // Break music plays on under the assembly bell, and the sliders and
        // the music buttons stay as they are.
        for (Bell each : BellEngine::RingingBells) {
            next.row(each).playEnabled = false;
            // Only the student row's stop button is live, because the assembly bell is shown and
            // stopped on that row.
            next.row(each).stopEnabled = each == Bell::Student;
        }
        publish(next);
        return;
    }
    // This bell's own slider stays as it is, so that it can still change the
    // loudness of the bell while it plays.
    setOtherSlidersEnabled(next, bell, false);
    for (Bell other : BellEngine::RingingBells) {
        next.row(other).stopEnabled = other == bell;
        next.row(other).playEnabled = false;
    }
    // The music stop button and the page button lock for as long as this bell rings.
    m_breakSchedule.setStopEnabled(false);
    next.goToBreakMusicEnabled = false;
    publish(next);
}

void BellTestControls::showIdle(BellTestPanelState &next, Bell endedBell, bool withMusicButton)
{
    if (endedBell != Bell::Assembly)
        setOtherSlidersEnabled(next, endedBell, true);
    for (Bell bell : BellEngine::RingingBells) {
        next.row(bell).stopEnabled = false;
        next.row(bell).playEnabled = true;
    }
    if (withMusicButton)
        m_breakSchedule.setStopEnabled(true);
    next.goToBreakMusicEnabled = true;
}

void BellTestControls::lockForCeremony()
{
    BellTestPanelState next = m_state;
    for (Bell bell : BellEngine::RingingBells) {
        next.row(bell).playEnabled = false;
        next.row(bell).stopEnabled = false;
    }
    m_breakSchedule.setStopEnabled(false);
    next.goToBreakMusicEnabled = false;
    m_lockedForCeremony = true;
    publish(next);
}

void BellTestControls::unlockAfterCeremony()
{
    // With no lock still standing, a bell rang since, and its own state is left as it is.
    if (!m_lockedForCeremony)
        return;
    m_lockedForCeremony = false;
    // A bell that rang when the ceremony began lost its count, and with it
    // the end that would have freed the other sliders.
    BellTestPanelState next = m_state;
    for (Bell bell : BellEngine::RingingBells)
        next.row(bell).volumeEnabled = true;
    m_breakSchedule.setBreakVolumeEnabled(true);
    // Assembly skips setOtherSlidersEnabled, because every slider and the break volume were
    // already freed just above.
    showIdle(next, Bell::Assembly, true);
    publish(next);
}
