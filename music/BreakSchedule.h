#pragma once

#include <QObject>
#include <QString>

#include <array>

class BreakMusic;
class Store;
class MasterVolume;

// Which of the bell-test panel's break controls can be used: a ringing bell
// and a ceremony put them out of reach.
struct BreakMusicBoxState
{
    bool volumeEnabled = true; // the break volume slider
    bool stopEnabled = true;   // "Müziği Durdur"

    bool operator==(const BreakMusicBoxState &) const = default;
};

// Decides whether break music follows a lesson-exit bell: the master switch
// (music in breaks), one switch per break (break k follows lesson k), and
// the break volume as the user sets it on the bell-test panel.
class BreakSchedule : public QObject
{
    Q_OBJECT
public:
    static constexpr int BreakCount = 11;

    BreakSchedule(Store &store, BreakMusic &breakMusic, MasterVolume &masterVolume,
                  QObject *parent = nullptr);

    // Start-up load: the master switch, the break volume (a stored value
    // outside 0..100 leaves it where it is), the per-break switches.
    void loadMusicInBreaks();
    void loadBreakVolume();
    void loadBreakSwitches();

    bool musicInBreaks() const { return m_musicInBreaks; }
    // The switch of break k (1..11).
    bool musicAfter(int k) const;

    // The user toggles a switch; the stored flag toggles with it. Throws
    // StoreError when the flag cannot be saved (the switch stays toggled).
    void toggleMusicInBreaks();
    void toggleBreakMusic(int k);
    // The user moved the break volume slider: stored at once; any volume but
    // silence also becomes the master volume and the page's volume.
    void applyBreakMusicVolume(int volume);
    // The break decision, run once at the end of every lesson-exit bell, with
    // the minute at which that bell started.
    void decideBreakMusic(const QString &exitBellMinute);

    const BreakMusicBoxState &boxState() const { return m_boxState; }
    void setBreakVolumeEnabled(bool enabled);
    void setStopEnabled(bool enabled);

signals:
    void musicInBreaksChanged(bool on);
    void musicAfterChanged(int k, bool on);
    void boxStateChanged(const BreakMusicBoxState &state);

private:
    void setMusicInBreaks(bool on);
    void setMusicAfter(int k, bool on);
    void setBoxState(const BreakMusicBoxState &state);

    Store &m_store;
    BreakMusic &m_breakMusic;
    MasterVolume &m_masterVolume;
    bool m_musicInBreaks = false;
    std::array<bool, BreakCount> m_musicAfter{};
    BreakMusicBoxState m_boxState;
};
