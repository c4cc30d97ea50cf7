#pragma once

#include <QObject>

class BellEngine;
class BreakMusic;
class ClockTick;
class MasterVolume;
class Store;

// Two settings of the left column that act on the whole system:
// "Yayını Durdur" suspends the bells (the clock tick stops, so no minute is
// dispatched, break music stops and a notice covers the right-hand area)
// until it is taken back; the main volume ("SES") sets the output volume at
// once, is stored and is the volume the ceremonies play at.
// The suspension lasts for the running program only.
class BroadcastStop : public QObject
{
    Q_OBJECT
public:
    BroadcastStop(Store &store, ClockTick &clockTick, BreakMusic &breakMusic,
                  BellEngine &bellEngine, MasterVolume &masterVolume, QObject *parent = nullptr);

    // Start-up load: the stored main volume (the output volume is left
    // alone), and the broadcast running, its notice hidden.
    void loadMainVolume();
    // Tells whether the broadcast is stopped even when it did not change: the
    // notice is laid out in sight and goes with this step.
    void announceBroadcastStop();

    static QString noticeCaption();
    static QString noticeText();

    bool isBroadcastStopped() const { return m_stopped; }
    // "Yayını Durdur" checked or unchecked.
    void setBroadcastStopped(bool stopped);
    void stopBroadcast();
    void resumeBroadcast();

    // The main volume in percent.
    int mainVolume() const { return m_mainVolume; }
    // The user chose it: the output volume, then the stored value. A value
    // outside 0..100 is ignored.
    void setMainVolume(int percent);
    // The stored value, taken without touching the output or the store; a
    // value outside 0..100 is ignored.
    void loadMainVolume(int percent);

signals:
    void broadcastStoppedChanged(bool stopped);
    void mainVolumeChanged(int percent);

private:
    bool takeMainVolume(int percent);

    Store &m_store;
    ClockTick &m_clockTick;
    BreakMusic &m_breakMusic;
    BellEngine &m_bellEngine;
    MasterVolume &m_masterVolume;
    bool m_stopped = false;
    int m_mainVolume = 0;
};
