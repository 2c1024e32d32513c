/*
 * Reads a regular file through one descriptor, which is closed on each way out, and turns failures
 * other than an absent file into FileError(103).
 */
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_error.h"

std::optional<std::string> readRegularFile(const std::string &path, PartReadError onError)
{
    // O_NONBLOCK keeps the open itself from waiting on a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw FileError(103);
    }
    struct stat info {};
    // The check asks the open descriptor, not the path, so it describes the very file the loop
    // reads.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw FileError(103);
    }
    std::string bytes;
    // The size is only a hint for the buffer; the loop reads until end of file.
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && onError == PartReadError::FailsTheReading) {
            ::close(fd);
            throw FileError(103);
        }
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}
