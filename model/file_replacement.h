#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// The system calls a file replacement makes. Each behaves as the POSIX call of its name: it
// returns -1 (or false) and sets errno when it fails. Tests pass their own to fail at any step.
class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    virtual int lstat(const std::string &path, struct stat &info) = 0;
    virtual int stat(const std::string &path, struct stat &info) = 0;
    virtual bool realpath(const std::string &path, std::string &resolved) = 0;
    virtual int open(const std::string &path, int flags) = 0;
    // Creates and opens a new file named after `pattern`, whose last six characters are
    // replaced by the name's random part.
    virtual int mkostemp(std::string &pattern, int flags) = 0;
    virtual int fchmod(int fd, mode_t mode) = 0;
    virtual ssize_t write(int fd, const char *data, size_t size) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const std::string &from, const std::string &to) = 0;
    virtual int unlink(const std::string &path) = 0;
};

// The operating system's own calls.
FileSystemCalls &systemFileCalls();

// Replaces the whole contents of the file at `path` (of the file it links to, for a symbolic link)
// with `bytes`: written to a temporary file beside it, synced, then renamed over it, keeping the
// old file's permission bits. Throws FileError on any failure: 103 when the file cannot be created
// or replaced, otherwise the code of the system error (101 for a full disk); the old file then
// stays whole and no temporary file is left.
void replaceFileContents(const std::string &path, const std::string &bytes, FileSystemCalls &calls = systemFileCalls());
