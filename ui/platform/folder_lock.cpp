#include "platform/folder_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FolderLock::FolderLock(QString path) : path_(std::move(path)) {}

FolderLock::~FolderLock() { unlock(); }

FolderLock::Result FolderLock::tryLock()
{
    if (fd_ >= 0) return Result::Taken;
    const QByteArray name = QFile::encodeName(path_);
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return Result::Impossible;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EINTR) continue;
            return error == EWOULDBLOCK ? Result::Held : Result::Impossible;
        }
        // The holder removes the file before it lets go: a lock taken on a file that is no longer
        // (or no longer the one) at the path would let a third process take a fresh one beside it.
        struct stat opened, named;
        if (::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            fd_ = fd;
            writeHolder();
            return Result::Taken;
        }
        ::close(fd);
    }
}

void FolderLock::writeHolder()
{
    // Who holds it, for whoever looks from outside (the installer ends a running copy by it). Not
    // synced: the lock itself never depends on what the file says.
    const QByteArray holder = QByteArray::number(qint64(::getpid())) + '\n' +
                              QCoreApplication::applicationName().toUtf8() + '\n' +
                              QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd_, 0) != 0) return;
    qsizetype written = 0;
    while (written < holder.size()) {
        const ssize_t n = ::pwrite(fd_, holder.constData() + written, size_t(holder.size() - written), off_t(written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += n;
    }
}

void FolderLock::unlock()
{
    if (fd_ < 0) return;
    // Removed while still held, so that nobody takes the lock on a file that is on its way out.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}
