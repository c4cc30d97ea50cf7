#pragma once

#include "engine/BellEngine.h"

#include <QObject>
#include <QString>

#include <array>

class BreakSchedule;
class Store;

// What the bell-test panel shows: for each bell whether its play and stop
// buttons and its volume slider can be used, and its information line; and
// whether "Sayfaya Git" can.
struct BellTestPanelState
{
    struct Row
    {
        bool playEnabled = true;
        bool stopEnabled = false;
        bool volumeEnabled = true;
        QString infoLine = QStringLiteral("Süre");

        bool operator==(const Row &) const = default;
    };

    std::array<Row, 3> rows; // by Bell::Student, Teacher, Exit
    bool goToBreakMusicEnabled = true;

    // The assembly bell is shown on (and stopped by) the student row.
    Row &row(Bell bell) { return rows[static_cast<int>(ownSettingsOf(bell))]; }
    const Row &row(Bell bell) const { return rows[static_cast<int>(ownSettingsOf(bell))]; }

    bool operator==(const BellTestPanelState &) const = default;
};

// The bell-test panel's rules, as the engine and the ceremonies move it:
// while a bell rings its play buttons and the sliders of the other bells
// lock; the break-music row's slider and stop button lock with them (the
// assembly bell leaves the sliders and the music alone). A ceremony locks
// every button until it ends.
class BellTestControls : public QObject
{
    Q_OBJECT
public:
    using Bell = BellEngine::Bell;

    BellTestControls(Store &store, BellEngine &engine, BreakSchedule &breakSchedule,
                     QObject *parent = nullptr);

    const BellTestPanelState &state() const { return m_state; }

    // Start-up load: the bell information lines.
    void loadInfoLines();
    // A bell's information line: the file name, five blanks, the duration, " sn ".
    static QString infoLine(const QString &path, const QString &duration);

public slots:
    // Shows the stored file and duration of a bell on its information line.
    void showInfoLine(Bell bell);
    // A ceremony has the bell player: every button of the panel is locked.
    void lockForCeremony();
    // The ceremony is over: the panel as when idle, unless a bell that cut
    // the ceremony short rings now.
    void unlockAfterCeremony();

signals:
    void stateChanged();

private:
    void showRinging(Bell bell);
    void showIdle(BellTestPanelState &next, Bell endedBell, bool withMusicButton);
    void setOtherSlidersEnabled(BellTestPanelState &next, Bell bell, bool enabled);
    void publish(const BellTestPanelState &next);

    Store &m_store;
    BreakSchedule &m_breakSchedule;
    BellTestPanelState m_state;
    // Locked by a ceremony, and no bell started since.
    bool m_lockedForCeremony = false;
};
