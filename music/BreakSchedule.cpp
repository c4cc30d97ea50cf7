/*
 * Holds the break-music master switch, the per-break switches and the break-music box state, and
 * keeps the stored settings in step with them. The load methods read the store at start. The
 * toggle methods flip both the in-memory flag and the stored one. Each setter emits its signal
 * only when the value really changes. decideBreakMusic uses the two kinds of switch and today's
 * lesson-exit times to resume break music.
 */
#include "music/BreakSchedule.h"

#include "audio/MasterVolume.h"
#include "core/Errors.h"
#include "music/BreakMusic.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "store/Store.h"

BreakSchedule::BreakSchedule(Store &store, BreakMusic &breakMusic, MasterVolume &masterVolume,
                             QObject *parent)
    : QObject(parent), m_store(store), m_breakMusic(breakMusic), m_masterVolume(masterVolume)
{
}

void BreakSchedule::loadMusicInBreaks()
{
    setMusicInBreaks(m_store.settings().musicInBreaks);
}

void BreakSchedule::loadBreakVolume()
{
    m_breakMusic.setBreakVolume(toWholeNumber(m_store.settings().breakVolume));
}

void BreakSchedule::loadBreakSwitches()
{
    // The settings are read once for all eleven switches. setMusicAfter emits only for switches
    // whose value changes.
    const Settings settings = m_store.settings();
    for (int k = 1; k <= BreakCount; ++k)
        setMusicAfter(k, settings.musicAfter(k));
}

bool BreakSchedule::musicAfter(int k) const
{
    // Clamped like the check boxes: k = 0 reads break 1, and k = 12 reads break 11.
    return m_musicAfter[qBound(1, k, BreakCount) - 1];
}

void BreakSchedule::setMusicInBreaks(bool on)
{
    if (on == m_musicInBreaks)
        return;
    m_musicInBreaks = on;
    emit musicInBreaksChanged(on);
}

void BreakSchedule::setMusicAfter(int k, bool on)
{
    // An out-of-range k is ignored. An unchanged value sends no musicAfterChanged, so the views
    // and the sound check do not react.
    if (k < 1 || k > BreakCount || on == m_musicAfter[k - 1])
        return;
    m_musicAfter[k - 1] = on;
    emit musicAfterChanged(k, on);
}

void BreakSchedule::toggleMusicInBreaks()
{
    setMusicInBreaks(!m_musicInBreaks);
    // The stored flag is toggled from what is stored: a flag stored as
    // anything but "True" shows off and is written "True".
    Settings settings = m_store.settings();
    settings.musicInBreaks = !settings.musicInBreaks;
    m_store.save(settings);
}

void BreakSchedule::toggleBreakMusic(int k)
{
    if (k < 1 || k > BreakCount)
        return;
    setMusicAfter(k, !m_musicAfter[k - 1]);
    Settings settings = m_store.settings();
    // The stored flag is flipped from what is stored, not copied from the in-memory one, as with
    // the master switch.
    settings.musicAfter(k) = !settings.musicAfter(k);
    m_store.save(settings);
}

void BreakSchedule::applyBreakMusicVolume(int volume)
{
    if (volume < 0 || volume > 100)
        return;
    m_breakMusic.setBreakVolume(volume);
    Settings settings = m_store.settings();
    settings.breakVolume = QString::number(volume);
    m_store.saveNowOrLater(settings);
    // Silence is stored like any other value; the master volume and the
    // page's volume stay as they are.
    if (volume == 0)
        return;
    // Example: at 35, the break volume, the master volume and the page's volume all become 35. At
    // 0, only the break volume and its stored "0" change.
    setMasterVolume(m_masterVolume, volume);
    m_breakMusic.setPageVolume(volume);
}

void BreakSchedule::decideBreakMusic(const QString &exitBellMinute)
{
    if (!m_musicInBreaks)
        return;
    for (int k = 1; k <= BreakCount; ++k) {
        // The lesson-exit column of lesson k in today's row. Its time is compared as text with the
        // bell's minute.
        const QString slot = Schema::slotColumn(k, Schema::BellKind::LessonExit);
        const QString exitTime = m_store.todayRow().value(slot);
        // Example: if break 3's switch is on and lesson 3's exit time equals the bell's minute,
        // music resumes from that slot and no later break is checked.
        if (m_musicAfter[k - 1] && exitBellMinute == exitTime) {
            // One start, however many breaks share the minute: a second
            // would open the entry again from its beginning.
            m_breakMusic.resumeBreakMusic(slot);
            return;
        }
    }
}

void BreakSchedule::setBreakVolumeEnabled(bool enabled)
{
    // Copies the state and changes one flag. setBoxState emits boxStateChanged only if the result
    // differs.
    BreakMusicBoxState state = m_boxState;
    state.volumeEnabled = enabled;
    setBoxState(state);
}

void BreakSchedule::setStopEnabled(bool enabled)
{
    BreakMusicBoxState state = m_boxState;
    state.stopEnabled = enabled;
    setBoxState(state);
}

void BreakSchedule::setBoxState(const BreakMusicBoxState &state)
{
    if (state == m_boxState)
        return;
    m_boxState = state;
    emit boxStateChanged(state);
}
