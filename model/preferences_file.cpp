#include "preferences_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_replacement.h"

void PreferencesFile::load()
{
    // As for Timer.ini, only a regular file is read, and the open never waits (a FIFO).
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) {
        read_ = PreferencesText();
        unreadable_ = false;
        return;
    }
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        read_ = PreferencesText();
        unreadable_ = true;
        throw FileError(103);
    }
    std::string bytes;
    char buffer[1 << 14];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Half a file would lose the rest at the next save: none of it counts.
            ::close(fd);
            read_ = PreferencesText();
            unreadable_ = true;
            throw FileError(103);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    read_ = readPreferences(bytes);
    unreadable_ = false;
}

void PreferencesFile::save(const Preferences &preferences)
{
    if (unreadable_) throw FileError(103);
    if (preferences == read_.preferences) return;
    const std::string text = writePreferences(read_, preferences);
    replaceFileContents(path_, text);
    read_ = readPreferences(text);
}
