#pragma once

#include <QByteArray>
#include <QProcess>
#include <QVector>

// Records what the default sound output plays, from its monitor, so that a
// test can hear whether and on which channel a sound played.
class MonitorRecorder
{
public:
    ~MonitorRecorder();

    // Starts recording; returns once samples flow.
    bool start();
    // Stops recording and keeps what was recorded.
    void stop();
    // Records for the given time (the event loop runs meanwhile).
    bool record(int ms);

    // The loudest 10 ms stretch of one channel (0 left, 1 right), in dBFS;
    // -200 for digital silence or nothing recorded.
    double peakLevelDb(int channel) const;
    // When a sound was first heard on a channel, in ms from the start of the
    // recording (in 10 ms steps); -1 if never.
    int onsetMs(int channel) const;
    int recordedMs() const;
    // The first frame in which either channel leaves digital silence (a
    // sample beyond a few steps of zero); -1 if none.
    qsizetype firstSoundFrame() const;
    // The level of both channels over the frames given, in dBFS; -200 for
    // digital silence or frames not recorded.
    double levelDb(qsizetype fromFrame, qsizetype frames) const;
    QString errorText() const { return m_error; }

    static constexpr int Rate = 48000;
    static constexpr double HeardDb = -30; // a test tone at half scale is about -9 dBFS
    static constexpr double SilentDb = -60;

private:
    QVector<double> windowLevelsDb(int channel) const; // 10 ms windows

    QProcess m_process;
    QByteArray m_data;
    QString m_error;
};
