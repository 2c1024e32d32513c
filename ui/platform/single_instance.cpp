#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/user_runtime_folder.h"

namespace {

const QByteArray kShowRequest = "show\n";
// A peer that has sent this much without asking for the window is not a second start.
constexpr int kLongestRequest = 64;

// One socket per folder and user: copies in other folders are other programs with other files.
QString SocketPathFor(const QString &folder)
{
    const QString runtimeFolder = userRuntimeFolder(QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")));
    if (runtimeFolder.isEmpty()) return {};
    const QByteArray key = QDir(folder).canonicalPath().toUtf8() + '\n' + QByteArray::number(::geteuid());
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24);
    return runtimeFolder + QStringLiteral("/brantel-") + QString::fromLatin1(hash) + QStringLiteral(".sock");
}

// False when there is no path, or it is too long for a socket address.
bool SocketAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// One connected second start: reads its request as it arrives, never waiting for it, and closes
// the connection once the request is in or the peer has gone.
class RequestReader : public QObject {
public:
    RequestReader(int peer, std::function<void()> onShowRequest, QObject *parent)
        : QObject(parent), peer_(peer), notifier_(peer, QSocketNotifier::Read), onShowRequest_(std::move(onShowRequest))
    {
        connect(&notifier_, &QSocketNotifier::activated, this, &RequestReader::readRequest);
    }
    ~RequestReader() override
    {
        notifier_.setEnabled(false);
        ::close(peer_);
    }

private:
    void readRequest()
    {
        char buffer[kLongestRequest];
        for (;;) {
            const ssize_t got = ::recv(peer_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                received_.append(buffer, int(got));
                if (received_.contains(kShowRequest)) {
                    onShowRequest_();
                    return finish();
                }
                if (received_.size() > kLongestRequest) return finish();
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest comes later
            return finish();  // the peer hung up, or the connection failed
        }
    }

    void finish()
    {
        notifier_.setEnabled(false);
        deleteLater();
    }

    const int peer_;
    QSocketNotifier notifier_;
    const std::function<void()> onShowRequest_;
    QByteArray received_;
};

}  // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent),
      lock_(QDir(folder).filePath(QStringLiteral("Timer.ini.lock"))),
      socketPath_(SocketPathFor(folder))
{}

SingleInstance::~SingleInstance()
{
    if (listener_ < 0) return;
    listenerNotifier_.reset();
    ::close(listener_);
    // Gone before the lock goes, so that the next copy does not knock at a dead socket.
    ::unlink(QFile::encodeName(socketPath_).constData());
}

bool SingleInstance::claim()
{
    // A lock whose holder no longer runs (left by a crash) is no lock: the kernel let it go.
    const FolderLock::Result lock = lock_.tryLock();
    if (lock == FolderLock::Result::Taken) {
        listen();
        return true;
    }
    if (lock == FolderLock::Result::Held) {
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

bool SingleInstance::askRunningCopyToShow() const
{
    sockaddr_un address;
    if (!SocketAddress(socketPath_, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Bounds the connect too, should the running copy be too busy to take new connections.
    const timeval timeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const bool sent = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
                      ::send(fd, kShowRequest.constData(), size_t(kShowRequest.size()), MSG_NOSIGNAL) ==
                          ssize_t(kShowRequest.size());
    ::close(fd);
    return sent;
}

void SingleInstance::listen()
{
    sockaddr_un address;
    if (!SocketAddress(socketPath_, address)) return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // A socket left by a crashed copy: the lock says nobody runs (or, without a lock, nobody
    // answered), so it can go.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return;
    }
    listener_ = fd;
    listenerNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(listenerNotifier_.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptPeers);
}

void SingleInstance::acceptPeers()
{
    for (;;) {
        const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // none left waiting
        }
        // The folder already keeps other users out; this holds even should its modes be opened.
        ucred credentials{};
        socklen_t size = sizeof credentials;
        if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.uid != ::geteuid()) {
            ::close(peer);
            continue;
        }
        new RequestReader(
            peer, [this] { emit showRequested(); }, this);
    }
}
