#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// A sound server that has hung: a Unix socket that listens and never answers.
// Connecting succeeds at once (the kernel completes connections into the
// listen backlog), but nothing is ever accepted or read, so a client waits
// for a reply until its own time-out. Point PulseAudio clients at it with
// PULSE_SERVER=pulseServer(), set before their first connection (in the
// process environment, or a child process's).
//
// While it lives, clients stay stuck; destroying it closes the socket and
// ends their waits with an error, as a server that dies would.
class HungSoundServer
{
public:
    HungSoundServer()
    {
        if (!m_dir.isValid())
            return;
        const QByteArray path = QFile::encodeName(socketPath());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
            return;
        std::memcpy(address.sun_path, path.constData(), path.size());
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_socket < 0)
            return;
        if (::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 ||
            ::listen(m_socket, SOMAXCONN) != 0) {
            ::close(m_socket);
            m_socket = -1;
        }
    }
    ~HungSoundServer()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    HungSoundServer(const HungSoundServer &) = delete;
    HungSoundServer &operator=(const HungSoundServer &) = delete;

    // Whether the socket listens; false if it could not be made.
    bool isListening() const { return m_socket >= 0; }
    QString socketPath() const { return m_dir.filePath(QStringLiteral("native")); }
    // The value of PULSE_SERVER that names this server: "unix:/path".
    QString pulseServer() const { return QStringLiteral("unix:") + socketPath(); }

private:
    QTemporaryDir m_dir;
    int m_socket = -1;
};
