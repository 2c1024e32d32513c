#include "single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

namespace {

const QByteArray kShowRequest = "show\n";

// One name per folder and user: copies in other folders are other programs with other files.
QString ServerNameFor(const QString &folder)
{
    const QByteArray key = QDir(folder).canonicalPath().toUtf8() + '\n' + qgetenv("USER");
    return QStringLiteral("brantel-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

}  // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent), lock_(QDir(folder).filePath(QStringLiteral("Timer.ini.lock"))), serverName_(ServerNameFor(folder))
{
    // A copy that waits hours for its next reminder is not stale; only a dead holder is.
    lock_.setStaleLockTime(0);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = server_.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().contains(kShowRequest)) emit showRequested();
                peer->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::claim()
{
    // tryLock removes a lock whose holder no longer runs (left by a crash).
    if (lock_.tryLock(0)) {
        listen();
        return true;
    }
    if (lock_.error() == QLockFile::LockFailedError) {
        // The holder may be starting up and not yet listening: give it a moment.
        const QDeadlineTimer deadline(3000);
        while (!deadline.hasExpired()) {
            if (askRunningCopyToShow()) return false;
            QThread::msleep(50);
        }
        return false;
    }
    // A folder where no lock can be made (read-only): Timer.ini cannot be written there either,
    // so only the icon and the rings could double. Ask a running copy, else run without a lock.
    if (askRunningCopyToShow()) return false;
    listen();
    return true;
}

bool SingleInstance::askRunningCopyToShow()
{
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(500)) return false;
    socket.write(kShowRequest);
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return sent;
}

void SingleInstance::listen()
{
    // Only this user may ask the running copy for its window.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(serverName_)) {
        // A socket left by a crashed copy: the lock says nobody runs, so it can go.
        QLocalServer::removeServer(serverName_);
        server_.listen(serverName_);
    }
}
