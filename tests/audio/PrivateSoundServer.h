#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <QFileInfo>

#include <signal.h>

// A sound server of one test's own, with a silent null sink as its only
// output, which the test may stop and start again at will; the shared test
// server is not touched. Its socket stays at the same path across restarts,
// as a desktop's does. Clients reach it with environment(); for the test's
// own process put that in place before the first connection (useEnvironment).
//
// It is PulseAudio, or PipeWire serving the PulseAudio protocol with
// WirePlumber (as on a Debian 12 GNOME desktop) when VELORIN_SOUND_SERVER is
// "pipewire": scripts/sound-server sets that for the PipeWire test pass, so
// the same tests run on both. Clients cannot tell them apart but by their
// behaviour. PipeWire runs with the configuration in scripts/sound-server.d.
class PrivateSoundServer
{
public:
    enum class Kind
    {
        PulseAudio,
        PipeWire
    };

    static constexpr const char *Sink = "velorin_private";

    // The kind the environment asks for; PulseAudio unless it says pipewire.
    static Kind requestedKind()
    {
        return qgetenv("VELORIN_SOUND_SERVER") == "pipewire" ? Kind::PipeWire : Kind::PulseAudio;
    }

    explicit PrivateSoundServer(Kind kind = requestedKind()) : m_kind(kind)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("run/pulse"));
        QDir(m_dir.path()).mkpath(QStringLiteral("state"));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile config(m_dir.filePath(QStringLiteral("client.conf")));
        if (config.open(QIODevice::WriteOnly))
            config.write("autospawn = no\n");
    }
    ~PrivateSoundServer() { stop(); }
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    Kind kind() const { return m_kind; }
    static QString name(Kind kind)
    {
        return kind == Kind::PipeWire ? QStringLiteral("pipewire") : QStringLiteral("pulseaudio");
    }
    QString name() const { return name(m_kind); }

    // Whether the programs that start a server of this kind, and pactl, are there.
    static bool isInstalled(Kind kind = requestedKind())
    {
        const QStringList programs =
            kind == Kind::PipeWire
                ? QStringList{QStringLiteral("pipewire"), QStringLiteral("wireplumber")}
                : QStringList{QStringLiteral("pulseaudio")};
        for (const QString &program : programs + QStringList{QStringLiteral("pactl")}) {
            if (QStandardPaths::findExecutable(program).isEmpty())
                return false;
        }
        return kind == Kind::PulseAudio || QFile::exists(configFile("pipewire.conf"));
    }

    QString pulseServer() const
    {
        return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("run/pulse/native"));
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), pulseServer());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           m_dir.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"),
                           m_dir.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"),
                           m_dir.filePath(QStringLiteral("run/pulse")));
        environment.insert(QStringLiteral("PULSE_STATE_PATH"),
                           m_dir.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("PULSE_CLIENTCONFIG"),
                           m_dir.filePath(QStringLiteral("client.conf")));
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        return environment;
    }

    // Points this process's sound clients at this server.
    void useEnvironment() const
    {
        const QProcessEnvironment ours = environment();
        for (const QString &name : ours.keys())
            qputenv(name.toUtf8().constData(), ours.value(name).toUtf8());
    }

    // Starts the server and waits until it answers, its null sink the default
    // output at 100 %.
    bool start() { return m_kind == Kind::PipeWire ? startPipeWire() : startPulseAudio(); }

    // Stops the server, if it runs, and waits until it no longer answers.
    bool stop()
    {
        if (m_kind == Kind::PipeWire) {
            // The protocol server first, so that clients see the server go
            // away as on a desktop; the graph last.
            for (auto it = m_pids.crbegin(); it != m_pids.crend(); ++it)
                endProcess(*it);
            m_pids.clear();
            return waitUntil(false);
        }
        if (!answers())
            return true;
        run(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")});
        return waitUntil(false);
    }

    bool answers() const { return pactl({QStringLiteral("info")}) == 0; }

    // Runs pactl against this server; the exit code, -1 if it did not finish.
    int pactl(const QStringList &arguments, QString *output = nullptr) const
    {
        return run(QStringLiteral("pactl"), arguments, output);
    }

    // The sink's channels in percent, as pactl shows them.
    QList<int> volumePercent() const
    {
        QString text;
        pactl({QStringLiteral("get-sink-volume"), Sink}, &text);
        QList<int> percent;
        static const QRegularExpression channel(QStringLiteral("(\\d+)%"));
        for (auto it = channel.globalMatch(text); it.hasNext();)
            percent << it.next().captured(1).toInt();
        return percent;
    }

    bool muted() const
    {
        QString text;
        pactl({QStringLiteral("get-sink-mute"), Sink}, &text);
        return text.contains(QStringLiteral("yes"));
    }

    // Where the server's processes write their logs, for a failing test to show.
    QString logFolder() const { return m_dir.path(); }

private:
    static QString configFile(const char *name)
    {
        return QStringLiteral(VELORIN_SOURCE_DIR "/scripts/sound-server.d/") +
               QString::fromLatin1(name);
    }

    bool startPulseAudio()
    {
        // -n: no default script, so no device probing and no remembered volumes.
        if (run(QStringLiteral("pulseaudio"),
                {QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"),
                 QStringLiteral("--disallow-exit=yes"), QStringLiteral("-n"),
                 QStringLiteral("--use-pid-file=yes"),
                 QStringLiteral("--log-target=file:") + m_dir.filePath(QStringLiteral("log")),
                 QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1"),
                 QStringLiteral("--load=module-null-sink sink_name=%1 rate=48000 channels=2")
                     .arg(Sink)}) != 0)
            return false;
        if (!waitUntil(true))
            return false;
        return pactl({QStringLiteral("set-default-sink"), Sink}) == 0 &&
               pactl({QStringLiteral("set-sink-volume"), Sink, QStringLiteral("100%")}) == 0;
    }

    // The graph, WirePlumber to link streams to the default sink, and the
    // PulseAudio protocol server, each a process of its own as on a desktop.
    bool startPipeWire()
    {
        stop(); // whatever is left of a start that failed half-way
        const QString graphSocket = m_dir.filePath(QStringLiteral("run/pipewire-0"));
        QFile::remove(graphSocket);
        if (!spawn(QStringLiteral("pipewire"), {QStringLiteral("-c"), configFile("pipewire.conf")},
                   {}))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(graphSocket) && waited.elapsed() < 10000)
            QThread::msleep(20);
        if (!QFile::exists(graphSocket))
            return false;
        // WirePlumber finds our configuration under XDG_CONFIG_HOME, and the
        // system's scripts beside it.
        if (!spawn(QStringLiteral("wireplumber"), {},
                   {{QStringLiteral("XDG_CONFIG_HOME"),
                     QStringLiteral(VELORIN_SOURCE_DIR "/scripts/sound-server.d")}}) ||
            !spawn(QStringLiteral("pipewire"),
                   {QStringLiteral("-c"), configFile("pipewire-pulse.conf")}, {}) ||
            !waitUntil(true))
            return false;
        if (pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                   QStringLiteral("sink_name=%1").arg(Sink), QStringLiteral("rate=48000"),
                   QStringLiteral("channels=2")}) != 0)
            return false;
        // WirePlumber keeps the default output: ask until it has taken ours.
        for (int i = 0; i < 100; ++i) {
            QString current;
            if (pactl({QStringLiteral("set-default-sink"), Sink}) == 0 &&
                pactl({QStringLiteral("get-default-sink")}, &current) == 0 &&
                current.trimmed() == QLatin1String(Sink))
                return pactl({QStringLiteral("set-sink-volume"), Sink, QStringLiteral("100%")}) ==
                       0;
            QThread::msleep(100);
        }
        return false;
    }

    // Starts a server process in the background; it outlives no test, as
    // stop() ends it by its id.
    bool spawn(const QString &program, const QStringList &arguments,
               const QList<std::pair<QString, QString>> &extra)
    {
        QProcess process;
        QProcessEnvironment environment = this->environment();
        // Never a desktop's session bus: our servers must not take its names.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"),
                           m_dir.filePath(QStringLiteral("state")));
        for (const auto &[name, value] : extra)
            environment.insert(name, value);
        process.setProcessEnvironment(environment);
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(m_dir.path());
        process.setStandardInputFile(QProcess::nullDevice());
        const QString log = m_dir.filePath(
            QStringLiteral("%1-%2.log").arg(QFileInfo(program).fileName()).arg(m_pids.size()));
        process.setStandardOutputFile(log, QIODevice::Append);
        process.setStandardErrorFile(log, QIODevice::Append);
        qint64 pid = 0;
        if (!process.startDetached(&pid) || pid <= 0)
            return false;
        m_pids << pid;
        return true;
    }

    static bool isRunning(qint64 pid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        static const QRegularExpression zombie(QStringLiteral("^State:\\s*Z"),
                                               QRegularExpression::MultilineOption);
        return !zombie.match(QString::fromLatin1(status.readAll())).hasMatch();
    }

    static void endProcess(qint64 pid)
    {
        if (!isRunning(pid))
            return;
        ::kill(pid_t(pid), SIGTERM);
        for (int i = 0; i < 50 && isRunning(pid); ++i)
            QThread::msleep(100);
        if (isRunning(pid))
            ::kill(pid_t(pid), SIGKILL);
        for (int i = 0; i < 50 && isRunning(pid); ++i)
            QThread::msleep(100);
    }

    int run(const QString &program, const QStringList &arguments, QString *output = nullptr) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput());
        return process.exitCode();
    }

    bool waitUntil(bool answering) const
    {
        for (int i = 0; i < 100; ++i) {
            if (answers() == answering)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    Kind m_kind;
    QTemporaryDir m_dir;
    QList<qint64> m_pids; // PipeWire's processes, in the order they started
};
