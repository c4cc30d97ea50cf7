/*
 * Records the default output's monitor by running parec as a child process and gathers its raw
 * stereo 16-bit samples at Rate into m_data, four bytes per frame with left before right. start()
 * clears the buffer and waits until samples flow, throwing away what arrived so far; record() then
 * drains parec's output every 10 ms while the event loop runs, and stop() takes the last bytes and
 * ends parec. The analysis methods read m_data afterwards: levelDb and firstSoundFrame walk both
 * channels' samples, while peakLevelDb and onsetMs build on windowLevelsDb's 10 ms levels of one
 * channel.
 */
#include "MonitorRecorder.h"

#include <QElapsedTimer>
#include <QTest>

#include <cmath>

MonitorRecorder::~MonitorRecorder()
{
    // Ends parec, so no child process keeps recording once the recorder is gone.
    stop();
}

bool MonitorRecorder::start()
{
    // Stopping before clearing matters: stop() appends the old process's remaining bytes, and the
    // clear on the next line drops them from the new recording.
    stop();
    m_data.clear();
    m_process.start("parec", {"--device=@DEFAULT_MONITOR@", "--latency-msec=10", "--raw",
                              "--format=s16le", "--rate=" + QString::number(Rate), "--channels=2"});
    if (!m_process.waitForStarted(5000)) {
        m_error = "parec did not start: " + m_process.errorString();
        return false;
    }
    // Waits for the first samples, then throws away what came before now.
    QElapsedTimer waited;
    waited.start();
    while (m_process.bytesAvailable() == 0 && waited.elapsed() < 5000)
        m_process.waitForReadyRead(50);
    // After 5 s without a byte, parec's own error output becomes the error text and the process is
    // ended.
    if (m_process.bytesAvailable() == 0) {
        m_error =
            "parec records nothing: " + QString::fromLocal8Bit(m_process.readAllStandardError());
        m_process.kill();
        m_process.waitForFinished(2000);
        return false;
    }
    // Read and discarded, so the recording starts from this moment rather than from parec's
    // start-up.
    m_process.readAllStandardOutput();
    return true;
}

void MonitorRecorder::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Bytes still waiting in the pipe are kept before the kill, which would otherwise lose them.
    m_data += m_process.readAllStandardOutput();
    m_process.kill();
    m_process.waitForFinished(2000);
}

bool MonitorRecorder::record(int ms)
{
    if (!start())
        return false;
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms) {
        // qWait runs the event loop, so the code under test can keep playing while samples are
        // collected.
        QTest::qWait(10);
        m_data += m_process.readAllStandardOutput();
    }
    stop();
    return true;
}

int MonitorRecorder::recordedMs() const
{
    // Bytes divided by 4 give frames, then ms; 192000 bytes give 48000 frames, which is 1000 ms at
    // 48000 Hz.
    return int(qint64(m_data.size()) / 4 * 1000 / Rate);
}

qsizetype MonitorRecorder::firstSoundFrame() const
{
    const auto *samples = reinterpret_cast<const qint16 *>(m_data.constData());
    const qsizetype count = m_data.size() / 2;
    for (qsizetype i = 0; i < count; ++i) {
        // The threshold is 16 out of 32768. Samples interleave left and right, so i / 2 is the
        // frame: sample 7, the right channel of frame 3, returns 3.
        if (std::abs(int(samples[i])) > 16)
            return i / 2;
    }
    return -1;
}

double MonitorRecorder::levelDb(qsizetype fromFrame, qsizetype frames) const
{
    const auto *samples = reinterpret_cast<const qint16 *>(m_data.constData());
    // The end is clamped to the frames recorded, and the start to 0 on the loop below. With 120
    // frames, fromFrame 100 and frames 50 read samples 200 to 239, so n is 40.
    const qsizetype last = std::min(fromFrame + frames, qsizetype(m_data.size() / 4));
    double sum = 0;
    qsizetype n = 0;
    for (qsizetype i = std::max<qsizetype>(0, fromFrame) * 2; i < last * 2; ++i, ++n) {
        const double v = samples[i] / 32768.0;
        sum += v * v;
    }
    const double rms = n > 0 ? std::sqrt(sum / n) : 0;
    // An RMS of 0.5 gives about -6 dBFS; zero RMS, or no samples at all, gives -200.
    return rms > 0 ? 20 * std::log10(rms) : -200.0;
}

QVector<double> MonitorRecorder::windowLevelsDb(int channel) const
{
    const auto *samples = reinterpret_cast<const qint16 *>(m_data.constData());
    const qsizetype frames = m_data.size() / 4;
    // 480 frames, which is 10 ms; a trailing partial window is left out of the levels.
    constexpr int Window = Rate / 100;
    QVector<double> levels;
    for (qsizetype start = 0; start + Window <= frames; start += Window) {
        double sum = 0;
        for (qsizetype i = start; i < start + Window; ++i) {
            const double v = samples[2 * i + channel] / 32768.0;
            sum += v * v;
        }
        const double rms = std::sqrt(sum / Window);
        levels << (rms > 0 ? 20 * std::log10(rms) : -200.0);
    }
    return levels;
}

double MonitorRecorder::peakLevelDb(int channel) const
{
    double loudest = -200;
    // Stays -200 when no whole window was recorded.
    for (const double level : windowLevelsDb(channel))
        loudest = std::max(loudest, level);
    return loudest;
}

int MonitorRecorder::onsetMs(int channel) const
{
    const QVector<double> levels = windowLevelsDb(channel);
    for (qsizetype i = 0; i < levels.size(); ++i) {
        if (levels[i] > HeardDb)
            return int(i * 10);
    }
    return -1;
}
