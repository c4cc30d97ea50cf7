// Measures how long a bell takes to be heard: from play() to the first sample
// above -40 dBFS at the default output, recorded from its monitor; and how
// long open() takes. Median and 95th percentile over 50 plays per file and way
// (opened and played at once, played a while after its open, prepared ahead
// as a bell is, played again after a seek to its beginning); for the prepared
// way, how many opens did not take the prepared pipeline over.
//
//   bench_play_latency [FILE...]     without files: a tone made here, as wav and mp3
#include "audio/AudioBackend.h"
#include "audio/GstMediaPlayer.h"
#include "core/Errors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Rate = 48000;
constexpr int Plays = 50;
constexpr double Threshold = 0.01; // -40 dBFS
// The sink renders a block (about 10 ms) at a time, ahead of its nominal time,
// so times here are good to about 10 ms, and a sound that starts at once may
// be timed a little before play(); earlier than this it leaked out.
constexpr double EarlyToleranceMs = 10;

double msSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The monitor of the default output as a stream of timed samples, read by a
// thread of its own so that every read is timed as it arrives. A sample's time
// is the arrival time of the read that brought it, less the samples read up to
// it; the earliest such estimate is the least delayed one.
class Monitor
{
public:
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            const std::string rate = "--rate=" + std::to_string(Rate);
            execlp("parec", "parec", "--device=@DEFAULT_MONITOR@", "--latency-msec=10", "--raw",
                   "--format=s16le", "--channels=1", rate.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_pid < 0) {
            close(fds[0]);
            return false;
        }
        m_fd = fds[0];
        m_reader = std::thread([this] { readLoop(); });
        for (int i = 0; i < 500 && frames() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return frames() > 0;
    }

    ~Monitor()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_reader.joinable())
            m_reader.join();
        if (m_fd >= 0)
            close(m_fd);
    }

    // Forgets what was recorded and the time estimate; then records for ms.
    void restart(int ms)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_samples.clear();
            m_firstFrame = m_frames;
            m_origin = {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    // The time of the first loud sample at or after `after`, if one came in.
    bool firstLoud(Clock::time_point after, Clock::time_point &when)
    {
        const std::lock_guard lock(m_mutex);
        if (m_origin == Clock::time_point{})
            return false;
        for (size_t i = 0; i < m_samples.size(); ++i) {
            const Clock::time_point t =
                m_origin +
                std::chrono::nanoseconds((m_firstFrame + qint64(i)) * 1000000000LL / Rate);
            if (t >= after && std::abs(m_samples[i] / 32768.0) > Threshold) {
                when = t;
                return true;
            }
        }
        return false;
    }

private:
    qint64 frames()
    {
        const std::lock_guard lock(m_mutex);
        return m_frames;
    }

    void readLoop()
    {
        char buffer[4096];
        std::string carry;
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            const Clock::time_point arrived = Clock::now();
            if (n <= 0)
                return;
            carry.append(buffer, size_t(n));
            const size_t count = carry.size() / 2;
            const std::lock_guard lock(m_mutex);
            for (size_t i = 0; i < count; ++i) {
                qint16 sample;
                std::memcpy(&sample, carry.data() + 2 * i, 2);
                m_samples.push_back(sample);
            }
            carry.erase(0, count * 2);
            m_frames += qint64(count);
            const Clock::time_point origin =
                arrived - std::chrono::nanoseconds(m_frames * 1000000000LL / Rate);
            if (m_origin == Clock::time_point{} || origin < m_origin)
                m_origin = origin;
        }
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::vector<qint16> m_samples; // since the last restart
    qint64 m_firstFrame = 0;       // frame number of m_samples[0]
    qint64 m_frames = 0;           // frames read in all
    Clock::time_point m_origin{};  // the time of frame 0
};

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(p * values.size()));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

void report(const char *what, const std::vector<double> &values)
{
    std::printf("  %-28s median %6.1f ms   p95 %6.1f ms   min %6.1f   max %6.1f\n", what,
                percentile(values, 0.5), percentile(values, 0.95),
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

// How the sound is brought to its play().
enum class Way
{
    // Opened and played at once.
    OpenAndPlay,
    // Opened, and played some time later.
    OpenWaitPlay,
    // Prepared, and later opened and played at once: a bell on its minute.
    Prepared,
    // Played to the end once, then sought to its beginning and played again.
    Replayed
};

const char *wayText(Way way)
{
    switch (way) {
    case Way::OpenAndPlay:
        return "opened and played at once";
    case Way::OpenWaitPlay:
        return "played 500 ms after open";
    case Way::Prepared:
        return "prepared 500 ms before open and play, as a bell";
    case Way::Replayed:
        return "played again after a seek to 0";
    }
    return "";
}

// Plays the file 50 times the given way.
bool measure(const QString &path, Way way, Monitor &monitor)
{
    const auto player = createDirectMediaPlayer();
    std::vector<double> opens;
    std::vector<double> latencies;
    int missed = 0;
    int early = 0;
    int notTakenOver = 0;
    for (int i = 0; i < Plays; ++i) {
        player->setFileName(path);
        try {
            if (way == Way::Prepared) {
                player->prepare(path);
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            } else if (way == Way::Replayed) {
                player->open();
                player->play();
                while (player->position() < player->length())
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } catch (const PlayerError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.text()));
            return false;
        }
        monitor.restart(150); // silence before each start, and a fresh time estimate
        const Clock::time_point openStart = Clock::now();
        try {
            if (way == Way::Replayed)
                player->seek(0);
            else
                player->open();
        } catch (const PlayerError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.text()));
            return false;
        }
        opens.push_back(msSince(openStart, Clock::now()));
        if (way == Way::Prepared) {
            const auto *gst = dynamic_cast<const GstMediaPlayer *>(player.get());
            notTakenOver += gst && !gst->openedPrepared();
        }
        if (way == Way::OpenWaitPlay)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));

        const Clock::time_point played = Clock::now();
        player->play();
        Clock::time_point heard{};
        bool found = false;
        while (!found && msSince(played, Clock::now()) < 2000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            found = monitor.firstLoud(openStart, heard);
        }
        player->stop();
        player->close();
        if (!found)
            ++missed;
        else if (msSince(played, heard) < -EarlyToleranceMs)
            ++early;
        else
            latencies.push_back(msSince(played, heard));
    }
    std::printf("%s, %s (%d plays; resolution about 10 ms)\n",
                qPrintable(QFileInfo(path).fileName()), wayText(way), Plays);
    if (!latencies.empty())
        report("play -> first sound:", latencies);
    if (missed)
        std::printf("  not heard within 2 s: %d plays\n", missed);
    if (early)
        std::printf("  heard before play(): %d plays\n", early);
    if (notTakenOver)
        std::printf("  prepared but opened afresh: %d plays\n", notTakenOver);
    report(way == Way::Replayed ? "seek:" : "open:", opens);
    return missed == 0 && early == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList files = app.arguments().mid(1);
    QTemporaryDir dir;
    if (files.isEmpty()) {
        const QString wav = dir.filePath("zil sesi.wav");
        const QString mp3 = dir.filePath("zil sesi.mp3");
        if (!run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "1", "sine",
                         "440", "vol", "0.5"}) ||
            !run("lame", {"--quiet", "-b", "128", wav, mp3})) {
            std::fprintf(stderr, "cannot make the test sounds (sox, lame)\n");
            return 2;
        }
        files = {wav, mp3};
    }
    Monitor monitor;
    if (!monitor.start()) {
        std::fprintf(stderr, "cannot record the output's monitor; start a sound server with "
                             "scripts/sound-server start\n");
        return 2;
    }
    // The first open loads GStreamer's plugins; that is start-up, not a bell.
    {
        const auto warmUp = createDirectMediaPlayer();
        warmUp->setFileName(files.first());
        try {
            warmUp->open();
        } catch (const PlayerError &) {
        }
    }
    bool ok = true;
    for (const QString &file : files) {
        for (Way way : {Way::OpenAndPlay, Way::OpenWaitPlay, Way::Prepared, Way::Replayed})
            ok = measure(file, way, monitor) && ok;
    }
    return ok ? 0 : 1;
}
