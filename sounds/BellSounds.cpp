#include "sounds/BellSounds.h"

#include "core/Errors.h"
#include "core/StartupLoad.h"
#include "store/Store.h"

BellSounds::BellSounds(ControlModel &controls, Store &store, BellEngine &engine, QObject *parent)
    : QObject(parent), m_controls(controls), m_store(store), m_engine(engine)
{
    m_studentBand = {controls.declare(QStringLiteral("studentBellVolumeScrollBar")),
                     controls.declare(QStringLiteral("studentBellVolumeEdit"))};
    m_teacherBand = {controls.declare(QStringLiteral("teacherBellVolumeScrollBar")),
                     controls.declare(QStringLiteral("teacherBellVolumeEdit"))};
    m_exitBand = {controls.declare(QStringLiteral("exitBellVolumeScrollBar")),
                  controls.declare(QStringLiteral("exitBellVolumeEdit"))};

    controls.onUserValue(m_studentBand.volumeScrollBar, [this] { showStudentBellVolume(); });
    controls.onUserValue(m_teacherBand.volumeScrollBar, [this] { showTeacherBellVolume(); });
    controls.onUserValue(m_exitBand.volumeScrollBar, [this] { showExitBellVolume(); });
    // The assembly bell rings at the student box's number, whatever it holds.
    controls.onTextChanged(m_studentBand.volumeEdit, [this] {
        m_engine.setAssemblyVolumeText(m_controls.text(m_studentBand.volumeEdit));
    });
    controls.onTextChanged(m_studentBand.volumeEdit, [this] { storeStudentBellVolume(); });
    controls.onTextChanged(m_teacherBand.volumeEdit, [this] { storeTeacherBellVolume(); });
    controls.onTextChanged(m_exitBand.volumeEdit, [this] { storeExitBellVolume(); });

    connect(&engine, &BellEngine::bellVolumeChosen, this, &BellSounds::followChosenVolume);
}

const BellSounds::Band &BellSounds::band(Bell bell) const
{
    switch (bell) {
    case Bell::Teacher:
        return m_teacherBand;
    case Bell::Exit:
        return m_exitBand;
    case Bell::Student:
    case Bell::Assembly:
        break;
    }
    return m_studentBand;
}

QString BellSounds::volumeColumn(Bell bell)
{
    switch (bell) {
    case Bell::Teacher:
        return QStringLiteral("ogretgirses");
    case Bell::Exit:
        return QStringLiteral("derscikisses");
    case Bell::Student:
    case Bell::Assembly:
        break;
    }
    return QStringLiteral("ogrgirses");
}

void BellSounds::registerStartupSteps(StartupLoad &load)
{
    int i = 0;
    for (Bell bell : BellEngine::RingingBells) {
        ++i;
        load.addStep(10 + 0.1 * i, QStringLiteral("bell volume %1").arg(i), [this, bell] {
            m_controls.setText(band(bell).volumeEdit, m_store.setting(volumeColumn(bell)));
        });
    }
}

void BellSounds::showVolume(Bell bell)
{
    const Band &b = band(bell);
    m_controls.setText(b.volumeEdit, QString::number(m_controls.value(b.volumeScrollBar)));
}

void BellSounds::showStudentBellVolume()
{
    showVolume(Bell::Student);
}

void BellSounds::showTeacherBellVolume()
{
    showVolume(Bell::Teacher);
}

void BellSounds::showExitBellVolume()
{
    showVolume(Bell::Exit);
}

void BellSounds::storeVolume(Bell bell)
{
    const Band &b = band(bell);
    const QString text = m_controls.text(b.volumeEdit);
    if (text.isEmpty()) {
        // The scroll bar goes to 0; when it moved, it writes 0 into the box,
        // and that change stores it.
        if (m_controls.value(b.volumeScrollBar) != 0) {
            m_controls.setValue(b.volumeScrollBar, 0);
            m_controls.setText(b.volumeEdit, QStringLiteral("0"));
        }
        return;
    }
    // The scroll bar limits the number; the box then shows the limited number.
    const int volume = qBound(0, toWholeNumber(text), 100);
    m_controls.setValue(b.volumeScrollBar, volume);
    if (text != QString::number(volume)) {
        m_controls.setText(b.volumeEdit, QString::number(volume)); // runs this chain again
        return;
    }
    m_store.saveSetting(volumeColumn(bell), QString::number(volume));
    m_engine.setBellVolume(bell, volume);
}

void BellSounds::storeStudentBellVolume()
{
    storeVolume(Bell::Student);
}

void BellSounds::storeTeacherBellVolume()
{
    storeVolume(Bell::Teacher);
}

void BellSounds::storeExitBellVolume()
{
    storeVolume(Bell::Exit);
}

void BellSounds::followChosenVolume(Bell bell, int percent)
{
    // The page's scroll bar follows; a new position shows in its volume box,
    // whose change stores the volume.
    const Band &b = band(bell);
    if (m_controls.value(b.volumeScrollBar) != percent) {
        m_controls.setValue(b.volumeScrollBar, percent);
        m_controls.setText(b.volumeEdit, QString::number(percent));
    }
}
