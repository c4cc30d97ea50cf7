/*
 * Keeps one copy of the program per user. The first copy takes a lock file in the runtime folder
 * and listens on a socket beside it. A later copy fails to get the lock, sends the activation line
 * over the socket and gives up. The lock stays held as long as m_lock lives.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace {

QString runtimeDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

const QByteArray Activate = "activate\n";

} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent), m_key(key) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultKey()
{
    // The user id in the key gives each user a lock and a socket of their own.
    return QStringLiteral("velorin-%1").arg(::getuid());
}

bool SingleInstance::start()
{
    const QString base = QDir(runtimeDir()).filePath(m_key);
    m_lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0); // stale only when its owner process is gone
    // Waits up to 200 ms for the lock. When no copy answers on the socket within a second, nothing
    // is sent, but start still returns false.
    if (!m_lock->tryLock(200)) {
        QLocalSocket socket;
        socket.connectToServer(base + QStringLiteral(".sock"));
        if (socket.waitForConnected(1000)) {
            socket.write(Activate);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        m_lock.reset();
        return false;
    }

    const QString name = base + QStringLiteral(".sock");
    QLocalServer::removeServer(name); // a socket file left by a crash
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            const auto read = [this, peer] {
                if (peer->readAll().contains(Activate))
                    emit activationRequested();
            };
            connect(peer, &QLocalSocket::readyRead, this, read);
            // Bytes that arrived before readyRead was connected would raise no signal, so they are
            // read at once.
            if (peer->bytesAvailable() > 0)
                read();
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    m_server->listen(name);
    return true;
}
