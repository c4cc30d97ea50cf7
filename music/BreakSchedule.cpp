#include "music/BreakSchedule.h"

#include "app/ControlModel.h"
#include "app/Errors.h"
#include "app/Shell.h"
#include "app/StartupLoad.h"
#include "audio/TssVolumeController.h"
#include "music/BreakMusic.h"
#include "store/Schema.h"
#include "store/Store.h"

namespace {

const QString MasterSwitch = QStringLiteral("JvXPCheckbox1");
const QString BreakVolumeSlider = QStringLiteral("JvTracker2");
const QString StopMusicButton = QStringLiteral("JvXPButton17");
const QString ExitBellMinuteLabel = QStringLiteral("Label3");
const QString BreakVolumeColumn = QStringLiteral("tmuzikses");

QString flagOfBreak(int k)
{
    return QStringLiteral("ten%1").arg(k);
}

} // namespace

BreakSchedule::BreakSchedule(ControlModel &controls, Store &store, BreakMusic &music,
                             TssVolumeController &volume, QObject *parent)
    : QObject(parent), m_controls(controls), m_store(store), m_music(music), m_volume(volume)
{
    ControlState master;
    master.text = QStringLiteral("Teneffüslerde müzik çalsın");
    m_controls.declare(MasterSwitch, master);
    for (int k = 1; k <= BreakCount; ++k)
        m_controls.declare(breakSwitch(k));
    m_controls.declare(BreakVolumeSlider);
    ControlState stop;
    stop.text = QStringLiteral("Müziği Durdur");
    m_controls.declare(StopMusicButton, stop);
    ControlState hidden;
    hidden.visible = false;
    m_controls.declare(ExitBellMinuteLabel, hidden);
    m_controls.declare(QStringLiteral("Button4"), hidden);
    ControlState caption;
    caption.text = QStringLiteral("Velorin");
    m_controls.declare(QStringLiteral("JvgProgress1"), caption);
    m_controls.declare(QStringLiteral("JvTracker1"));

    m_controls.onClick(MasterSwitch, [this] { JvXPCheckbox1Click(); });
    for (int k = 1; k <= BreakCount; ++k)
        m_controls.onClick(breakSwitch(k), [this, k] { breakSwitchClick(k); });
    m_controls.onUserValue(BreakVolumeSlider, [this] { JvTracker2ChangedValue(); });
    m_controls.onClick(StopMusicButton, [this] { JvXPButton17Click(); });
    m_controls.onClick(QStringLiteral("Button4"), [this] { Button4Click(); });
}

void BreakSchedule::registerStartupSteps(StartupLoad &load)
{
    load.addStep(5, QStringLiteral("break-music master switch"), [this] {
        m_controls.setChecked(MasterSwitch, isOn(m_store.setting(QStringLiteral("muzikcalsin"))));
    });
    load.addStep(16, QStringLiteral("break volume"), [this] {
        // A stored value outside 0..100 leaves the slider where it is.
        m_controls.setValue(BreakVolumeSlider, toWholeNumber(m_store.setting(BreakVolumeColumn)));
    });
    load.addStep(19, QStringLiteral("per-break switches"), [this] {
        for (int k = 1; k <= BreakCount; ++k)
            m_controls.setChecked(breakSwitch(k), isOn(m_store.setting(flagOfBreak(k))));
    });
}

QString BreakSchedule::breakSwitch(int k)
{
    return QStringLiteral("JvXPCheckbox%1").arg(15 + k);
}

void BreakSchedule::toggleFlag(const QString &column)
{
    // The box has already changed its tick; the flag follows its own text.
    m_store.saveSetting(column, isOn(m_store.setting(column)) ? QStringLiteral("False")
                                                              : QStringLiteral("True"));
}

void BreakSchedule::JvXPCheckbox1Click()
{
    toggleFlag(QStringLiteral("muzikcalsin"));
}

void BreakSchedule::breakSwitchClick(int k)
{
    toggleFlag(flagOfBreak(k));
}

void BreakSchedule::JvTracker2ChangedValue()
{
    const int value = m_controls.value(BreakVolumeSlider);
    if (value == 0) {
        // Silence is stored at once like any other value; the master volume
        // and the page slider stay as they are.
        m_store.saveSetting(BreakVolumeColumn, QStringLiteral("0"));
        return;
    }
    m_store.saveSetting(BreakVolumeColumn, QString::number(value));
    SetMasterVolume(m_volume, value);
    m_controls.setValue(QStringLiteral("JvTracker1"), value);
}

void BreakSchedule::JvXPButton17Click()
{
    m_music.StopBreakMusic();
    m_controls.setText(QStringLiteral("JvgProgress1"), QStringLiteral("Velorin"));
}

void BreakSchedule::Button4Click()
{
    if (!m_controls.isChecked(MasterSwitch))
        return;
    const QString exitBellMinute = m_controls.text(ExitBellMinuteLabel);
    for (int k = 1; k <= BreakCount; ++k) {
        const QString exitTime =
            m_store.today().value(Schema::slotColumn(k, Schema::BellKind::LessonExit));
        if (m_controls.isChecked(breakSwitch(k)) && exitBellMinute == exitTime)
            m_music.ResumeBreakMusic();
    }
}
