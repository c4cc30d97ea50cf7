#include "music/BreakSchedule.h"

#include "audio/MasterVolume.h"
#include "core/Errors.h"
#include "core/Flags.h"
#include "core/StartupLoad.h"
#include "music/BreakMusic.h"
#include "store/Schema.h"
#include "store/Store.h"

namespace {

const QString BreakVolumeColumn = QStringLiteral("tmuzikses");

QString flagOfBreak(int k)
{
    return QStringLiteral("ten%1").arg(k);
}

} // namespace

BreakSchedule::BreakSchedule(ControlModel &controls, Store &store, BreakMusic &breakMusic,
                             MasterVolume &masterVolume, QObject *parent)
    : QObject(parent), m_controls(controls), m_store(store), m_breakMusic(breakMusic),
      m_masterVolume(masterVolume)
{
    ControlState master;
    master.text = QStringLiteral("Teneffüslerde müzik çalsın");
    m_musicInBreaksCheckBox = m_controls.declare(QStringLiteral("musicInBreaksCheckBox"), master);
    for (int k = 1; k <= BreakCount; ++k)
        m_breakMusicCheckBoxes[k - 1] =
            m_controls.declare(QStringLiteral("break%1MusicCheckBox").arg(k));
    ControlState stop;
    stop.text = QStringLiteral("Müziği Durdur");
    m_breakMusicStopButton = m_controls.declare(QStringLiteral("breakMusicStopButton"), stop);

    m_controls.onClick(m_musicInBreaksCheckBox, [this] { toggleMusicInBreaks(); });
    for (int k = 1; k <= BreakCount; ++k)
        m_controls.onClick(breakMusicCheckBox(k), [this, k] { toggleBreakMusic(k); });
    m_controls.onUserValue(m_breakMusic.breakMusicVolumeSlider(),
                           [this] { applyBreakMusicVolume(); });
    m_controls.onClick(m_breakMusicStopButton, [this] { stopBreakMusicByHand(); });
}

void BreakSchedule::registerStartupSteps(StartupLoad &load)
{
    load.addStep(5, QStringLiteral("break-music master switch"), [this] {
        m_controls.setChecked(m_musicInBreaksCheckBox,
                              isOn(m_store.setting(QStringLiteral("muzikcalsin"))));
    });
    load.addStep(16, QStringLiteral("break volume"), [this] {
        // A stored value outside 0..100 leaves the slider where it is.
        m_controls.setValue(m_breakMusic.breakMusicVolumeSlider(),
                            toWholeNumber(m_store.setting(BreakVolumeColumn)));
    });
    load.addStep(19, QStringLiteral("per-break switches"), [this] {
        for (int k = 1; k <= BreakCount; ++k)
            m_controls.setChecked(breakMusicCheckBox(k), isOn(m_store.setting(flagOfBreak(k))));
    });
}

const Control &BreakSchedule::breakMusicCheckBox(int k) const
{
    return m_breakMusicCheckBoxes[qBound(1, k, BreakCount) - 1];
}

void BreakSchedule::toggleFlag(const QString &column)
{
    // The box has already changed its tick; the flag follows its own text.
    m_store.saveSetting(column, toggled(m_store.setting(column)));
}

void BreakSchedule::toggleMusicInBreaks()
{
    toggleFlag(QStringLiteral("muzikcalsin"));
}

void BreakSchedule::toggleBreakMusic(int k)
{
    toggleFlag(flagOfBreak(k));
}

void BreakSchedule::applyBreakMusicVolume()
{
    const int value = m_controls.value(m_breakMusic.breakMusicVolumeSlider());
    if (value == 0) {
        // Silence is stored at once like any other value; the master volume
        // and the page slider stay as they are.
        m_store.saveSettingNowOrLater(BreakVolumeColumn, QStringLiteral("0"));
        return;
    }
    m_store.saveSettingNowOrLater(BreakVolumeColumn, QString::number(value));
    setMasterVolume(m_masterVolume, value);
    m_controls.setValue(m_breakMusic.playlistVolumeSlider(), value);
}

void BreakSchedule::stopBreakMusicByHand()
{
    m_breakMusic.stopBreakMusic();
    m_controls.setText(m_breakMusic.playlistProgressLabel(), QStringLiteral("Velorin"));
}

void BreakSchedule::decideBreakMusic(const QString &exitBellMinute)
{
    if (!m_controls.isChecked(m_musicInBreaksCheckBox))
        return;
    for (int k = 1; k <= BreakCount; ++k) {
        const QString slot = Schema::slotColumn(k, Schema::BellKind::LessonExit);
        const QString exitTime = m_store.todayRow().value(slot);
        if (m_controls.isChecked(breakMusicCheckBox(k)) && exitBellMinute == exitTime) {
            // One start, however many breaks share the minute: a second
            // would open the entry again from its beginning.
            m_breakMusic.resumeBreakMusic(slot);
            return;
        }
    }
}
