#include "sounds/BellSounds.h"

#include "app/ControlModel.h"
#include "app/Errors.h"
#include "app/StartupLoad.h"
#include "store/Store.h"

const BellSounds::Band &BellSounds::band(int index)
{
    static const Band bands[] = {
        {"ScrollBar1", "Edit2", "ogrgirses", "JvTracker3"},
        {"ScrollBar2", "Edit3", "ogretgirses", "JvTracker4"},
        {"ScrollBar3", "Edit4", "derscikisses", "JvTracker5"},
    };
    return bands[qBound(0, index, 2)];
}

BellSounds::BellSounds(ControlModel &controls, Store &store) : m_controls(controls), m_store(store)
{
    for (int i = 0; i < 3; ++i) {
        const Band &b = band(i);
        m_controls.declare(b.scrollBar);
        m_controls.declare(b.volumeBox);
        m_controls.onUserValue(b.scrollBar, [this, i] { scrollBarChange(i); });
        m_controls.onTextChanged(b.volumeBox, [this, i] { volumeBoxChange(i); });
    }
}

void BellSounds::registerStartupSteps(StartupLoad &load)
{
    for (int i = 0; i < 3; ++i) {
        load.addStep(10 + 0.1 * (i + 1), QStringLiteral("bell volume %1").arg(i + 1), [this, i] {
            const Band &b = band(i);
            m_controls.setText(b.volumeBox, m_store.setting(b.volumeColumn));
        });
    }
}

void BellSounds::scrollBarChange(int index)
{
    const Band &b = band(index);
    m_controls.setText(b.volumeBox, QString::number(m_controls.value(b.scrollBar)));
}

void BellSounds::volumeBoxChange(int index)
{
    const Band &b = band(index);
    const QString text = m_controls.text(b.volumeBox);
    if (text.isEmpty()) {
        // The scroll bar goes to 0; when it moved, it writes 0 into the box,
        // and that change stores it.
        if (m_controls.value(b.scrollBar) != 0) {
            m_controls.setValue(b.scrollBar, 0);
            m_controls.setText(b.volumeBox, QStringLiteral("0"));
        }
        return;
    }
    // The scroll bar limits the number; the box then shows the limited number.
    const int volume = qBound(0, toWholeNumber(text), 100);
    m_controls.setValue(b.scrollBar, volume);
    if (text != QString::number(volume)) {
        m_controls.setText(b.volumeBox, QString::number(volume)); // runs this chain again
        return;
    }
    m_store.saveSetting(b.volumeColumn, QString::number(volume));
    m_controls.setValue(b.bellSlider, volume);
}
