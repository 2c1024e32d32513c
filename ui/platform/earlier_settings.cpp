#include "platform/earlier_settings.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_error.h"
#include "file_replacement.h"

namespace {

const char kSettingsName[] = "/Timer.ini";

std::string pathOf(const QString &folder)
{
    return QFile::encodeName(folder + QLatin1String(kSettingsName)).toStdString();
}

// The whole file, or nothing when it is not a regular file (or a link to one).
bool readWhole(const std::string &path, std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        throw FileError(FileError::codeForSystemError(errno));
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw FileError(FileError::codeForSystemError(error));
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

}  // namespace

QString perUserInstallFolder()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome)) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/brantel"));
}

bool copyEarlierSettings(const QString &from, const QString &to)
{
    const std::string target = pathOf(to);
    struct stat info;
    // Anything of that name, even a folder or a dangling link, is the user's: it stays as it is.
    if (::lstat(target.c_str(), &info) == 0 || errno != ENOENT) return false;
    std::string bytes;
    if (!readWhole(pathOf(from), bytes)) return false;
    replaceFileContents(target, bytes);
    return true;
}
