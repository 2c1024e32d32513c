#include "platform/user_runtime_folder.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsPrivateFolder(const struct stat &info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

QString userRuntimeFolder(const QString &xdgRuntimeDir, const QString &fallbackParent)
{
    struct stat info {};
    if (!xdgRuntimeDir.isEmpty() && ::stat(QFile::encodeName(xdgRuntimeDir).constData(), &info) == 0 &&
        IsPrivateFolder(info))
        return xdgRuntimeDir;

    // Anyone may create names in /tmp, so a folder found there under our name may have been put
    // there by someone else: it is used only if it is ours and closed, and never through a link.
    const QString folder = fallbackParent + QStringLiteral("/brantel-") + QString::number(::geteuid());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) == 0)
        ::chmod(path.constData(), 0700);  // whatever the umask took away from the owner
    else if (errno != EEXIST)
        return {};
    if (::lstat(path.constData(), &info) != 0 || !IsPrivateFolder(info)) return {};
    return folder;
}
