#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// One copy of the program per user. The first copy holds a lock file and
// listens on a local socket; a later copy finds the lock taken and asks the
// first, over the socket, to come to the front. A lock left by a crashed copy
// is recognised as stale and taken over.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // key: a per-user name; tests pass their own.
    explicit SingleInstance(const QString &key = defaultKey(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultKey();

    // True when this is the only running copy (it then listens for others).
    // False when another copy runs; that copy has been asked to come forward.
    bool start();

signals:
    // Another copy asked this one to come to the front.
    void activationRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
