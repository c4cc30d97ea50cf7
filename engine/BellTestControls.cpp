#include "engine/BellTestControls.h"

#include "core/StartupLoad.h"
#include "music/BreakMusic.h"
#include "music/BreakSchedule.h"
#include "store/Store.h"

#include <QFileInfo>

namespace {

ControlState withText(const QString &text, bool enabled = true)
{
    ControlState s;
    s.text = text;
    s.enabled = enabled;
    return s;
}

} // namespace

BellTestControls::BellTestControls(ControlModel &controls, Store &store, BellEngine &engine,
                                   BreakMusic &breakMusic, BreakSchedule &breakSchedule,
                                   QObject *parent)
    : QObject(parent), m_controls(controls), m_store(store), m_engine(engine),
      m_breakMusic(breakMusic), m_breakSchedule(breakSchedule)
{
    const ControlState info = withText(QStringLiteral("Süre"));
    const ControlState stop = withText(QStringLiteral("Durdur"), false);
    const ControlState volume = withText(QStringLiteral("Ses"));
    m_studentRow = {controls.declare(QStringLiteral("studentBellCaption"),
                                     withText(QStringLiteral("Öğrenci Zili"))),
                    controls.declare(QStringLiteral("studentBellInfoLabel"), info),
                    controls.declare(QStringLiteral("studentBellPlayButton"),
                                     withText(QStringLiteral("  Çal"))),
                    controls.declare(QStringLiteral("studentBellStopButton"), stop),
                    controls.declare(QStringLiteral("studentBellVolumeSlider")),
                    controls.declare(QStringLiteral("studentBellVolumeCaption"), volume)};
    m_teacherRow = {
        controls.declare(QStringLiteral("teacherBellCaption"),
                         withText(QStringLiteral("Öğretmen Zili"))),
        controls.declare(QStringLiteral("teacherBellInfoLabel"), info),
        controls.declare(QStringLiteral("teacherBellPlayButton"), withText(QStringLiteral("Çal"))),
        controls.declare(QStringLiteral("teacherBellStopButton"), stop),
        controls.declare(QStringLiteral("teacherBellVolumeSlider")),
        controls.declare(QStringLiteral("teacherBellVolumeCaption"), volume)};
    m_exitRow = {
        controls.declare(QStringLiteral("exitBellCaption"), withText(QStringLiteral("Çıkış Zili"))),
        controls.declare(QStringLiteral("exitBellInfoLabel"), info),
        controls.declare(QStringLiteral("exitBellPlayButton"), withText(QStringLiteral("Çal"))),
        controls.declare(QStringLiteral("exitBellStopButton"), stop),
        controls.declare(QStringLiteral("exitBellVolumeSlider")),
        controls.declare(QStringLiteral("exitBellVolumeCaption"), volume)};
    m_goToBreakMusicButton = controls.declare(QStringLiteral("goToBreakMusicButton"),
                                              withText(QStringLiteral("Sayfaya Git")));

    BellEngine *e = &engine;
    controls.onClick(m_studentRow.playButton, [e] { e->startStudentBell(); });
    controls.onClick(m_teacherRow.playButton, [e] { e->startTeacherBell(); });
    controls.onClick(m_exitRow.playButton, [e] { e->startExitBell(); });
    controls.onClick(m_studentRow.stopButton, [e] { e->stopStudentBell(); });
    controls.onClick(m_teacherRow.stopButton, [e] { e->stopTeacherBell(); });
    controls.onClick(m_exitRow.stopButton, [e] { e->stopExitBell(); });
    controls.onUserValue(m_studentRow.volumeSlider, [this, e] {
        e->applyStudentBellVolume(m_controls.value(m_studentRow.volumeSlider));
    });
    controls.onUserValue(m_teacherRow.volumeSlider, [this, e] {
        e->applyTeacherBellVolume(m_controls.value(m_teacherRow.volumeSlider));
    });
    controls.onUserValue(m_exitRow.volumeSlider, [this, e] {
        e->applyExitBellVolume(m_controls.value(m_exitRow.volumeSlider));
    });

    connect(&engine, &BellEngine::bellStarted, this, &BellTestControls::showRinging);
    connect(&engine, &BellEngine::bellEnded, this,
            [this](Bell bell) { showIdle(bell, bell != Bell::Assembly); });
    connect(&engine, &BellEngine::bellStopped, this, [this](Bell bell) { showIdle(bell, true); });
    connect(&engine, &BellEngine::bellVolumeChanged, this, [this](Bell bell, int percent) {
        m_controls.setValue(row(bell).volumeSlider, percent);
    });
}

const BellTestControls::Row &BellTestControls::row(Bell bell) const
{
    switch (bell) {
    case Bell::Teacher:
        return m_teacherRow;
    case Bell::Exit:
        return m_exitRow;
    case Bell::Student:
    case Bell::Assembly: // the assembly bell is stopped by the student row
        break;
    }
    return m_studentRow;
}

void BellTestControls::registerStartupSteps(StartupLoad &load)
{
    load.addStep(15, QStringLiteral("bell information lines"), [this] {
        for (Bell bell : BellEngine::RingingBells)
            showInfoLine(bell);
    });
}

QString BellTestControls::infoLine(const QString &path, const QString &duration)
{
    return QFileInfo(path).fileName() + QStringLiteral("     ") + duration + QStringLiteral(" sn ");
}

void BellTestControls::showInfoLine(Bell bell)
{
    m_controls.setText(row(bell).infoLabel,
                       infoLine(m_store.setting(BellEngine::fileColumn(bell)),
                                m_store.setting(BellEngine::durationColumn(bell))));
}

void BellTestControls::setOtherSlidersEnabled(Bell bell, bool enabled)
{
    m_breakSchedule.setBreakVolumeEnabled(enabled);
    for (Bell other : BellEngine::RingingBells) {
        if (other != bell)
            m_controls.setEnabled(row(other).volumeSlider, enabled);
    }
}

void BellTestControls::showRinging(Bell bell)
{
    if (bell == Bell::Assembly) {
        // Break music plays on under the assembly bell, and the sliders and
        // the music buttons stay as they are.
        m_controls.setEnabled(m_studentRow.stopButton, true);
        for (const Control &button :
             {m_studentRow.playButton, m_teacherRow.stopButton, m_teacherRow.playButton,
              m_exitRow.playButton, m_exitRow.stopButton})
            m_controls.setEnabled(button, false);
        return;
    }
    // This bell's own slider stays as it is, so that it can still change the
    // loudness of the bell while it plays.
    setOtherSlidersEnabled(bell, false);
    for (Bell other : BellEngine::RingingBells) {
        m_controls.setEnabled(row(other).stopButton, other == bell);
        m_controls.setEnabled(row(other).playButton, false);
    }
    m_breakSchedule.setStopEnabled(false);
    m_controls.setEnabled(m_goToBreakMusicButton, false);
}

void BellTestControls::showIdle(Bell endedBell, bool withMusicButton)
{
    if (endedBell != Bell::Assembly)
        setOtherSlidersEnabled(endedBell, true);
    for (Bell bell : BellEngine::RingingBells) {
        m_controls.setEnabled(row(bell).stopButton, false);
        m_controls.setEnabled(row(bell).playButton, true);
    }
    if (withMusicButton)
        m_breakSchedule.setStopEnabled(true);
    m_controls.setEnabled(m_goToBreakMusicButton, true);
}

void BellTestControls::lockForCeremony()
{
    for (Bell bell : BellEngine::RingingBells) {
        m_controls.setEnabled(row(bell).playButton, false);
        m_controls.setEnabled(row(bell).stopButton, false);
    }
    m_breakSchedule.setStopEnabled(false);
    m_controls.setEnabled(m_goToBreakMusicButton, false);
}

void BellTestControls::unlockAfterCeremony()
{
    // A bell that rang when the ceremony began lost its count, and with it
    // the end that would have freed the other sliders.
    for (Bell bell : BellEngine::RingingBells)
        m_controls.setEnabled(row(bell).volumeSlider, true);
    m_breakSchedule.setBreakVolumeEnabled(true);
    showIdle(Bell::Assembly, true);
}
