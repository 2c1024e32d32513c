#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_replacement.h"

namespace {

std::string ReadAll(int fd)
{
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // A read error part-way ends the reading silently; what was read so far counts.
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace

LoadResult loadSettingsFile(const std::string &path, Settings &state, const TimeLocale &locale)
{
    // Only a regular file is read: a FIFO would block the reload until some writer came, and
    // a device such as /dev/zero never ends. O_NONBLOCK keeps the open itself from waiting.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw FileError(103);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw FileError(103);
    }
    const std::string bytes = ReadAll(fd);
    ::close(fd);
    return readSettings(bytes, state, locale);
}

void saveSettingsFile(const std::string &path, const Settings &state)
{
    replaceFileContents(path, writeSettings(state));
}
