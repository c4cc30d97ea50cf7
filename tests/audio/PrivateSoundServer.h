#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

// A PulseAudio server of one test's own, with a silent null sink as its only
// output, which the test may stop and start again at will; the shared test
// server is not touched. Its socket stays at the same path across restarts,
// as a desktop's does. Clients reach it with environment(); for the test's
// own process put that in place before the first connection (useEnvironment).
class PrivateSoundServer
{
public:
    static constexpr const char *Sink = "velorin_private";

    PrivateSoundServer()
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

    static bool isInstalled()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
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
    bool start()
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

    // Stops the server, if it runs, and waits until it no longer answers.
    bool stop()
    {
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

private:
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

    QTemporaryDir m_dir;
};
