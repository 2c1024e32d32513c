#include "file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "file_error.h"

namespace {

class SystemFileCalls final : public FileSystemCalls {
public:
    int lstat(const std::string &path, struct stat &info) override { return ::lstat(path.c_str(), &info); }
    int stat(const std::string &path, struct stat &info) override { return ::stat(path.c_str(), &info); }
    bool realpath(const std::string &path, std::string &resolved) override
    {
        char *result = ::realpath(path.c_str(), nullptr);
        if (result == nullptr) return false;
        resolved = result;
        std::free(result);
        return true;
    }
    int open(const std::string &path, int flags) override { return ::open(path.c_str(), flags); }
    int mkostemp(std::string &pattern, int flags) override { return ::mkostemp(pattern.data(), flags); }
    int fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    ssize_t write(int fd, const char *data, size_t size) override { return ::write(fd, data, size); }
    int fsync(int fd) override { return ::fsync(fd); }
    int close(int fd) override { return ::close(fd); }
    int rename(const std::string &from, const std::string &to) override { return ::rename(from.c_str(), to.c_str()); }
    int unlink(const std::string &path) override { return ::unlink(path.c_str()); }
};

// What the user is told when the file cannot be created or replaced.
constexpr int kNotReplaced = 103;

FileError SystemFailure() { return FileError(FileError::codeForSystemError(errno)); }

// The new content's file beside the old one: removed again unless it has replaced it.
class TemporaryFile {
public:
    TemporaryFile(FileSystemCalls &calls, std::string path, int fd) : calls_(calls), path_(std::move(path)), fd_(fd) {}
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0) calls_.close(fd_);
        if (!renamed_) calls_.unlink(path_);
    }

    void setMode(mode_t mode)
    {
        // A file system that keeps no permission bits (a FAT stick) refuses; the content matters more.
        calls_.fchmod(fd_, mode);
    }

    void writeAll(const std::string &bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = calls_.write(fd_, bytes.data() + done, bytes.size() - done);
            if (written < 0) {
                if (errno == EINTR) continue;
                throw SystemFailure();
            }
            if (written == 0) throw FileError(101);  // nothing more fits
            done += static_cast<std::size_t>(written);
        }
    }

    // Writes out and closes; a close that fails (an NFS quota, a full disk) is a failed save.
    void close()
    {
        if (calls_.fsync(fd_) != 0) throw SystemFailure();
        const int fd = fd_;
        fd_ = -1;
        if (calls_.close(fd) != 0) throw SystemFailure();
    }

    void renameOver(const std::string &target)
    {
        if (calls_.rename(path_, target) != 0) throw FileError(kNotReplaced);
        renamed_ = true;
    }

private:
    FileSystemCalls &calls_;
    std::string path_;
    int fd_;
    bool renamed_ = false;
};

// Makes the rename itself survive a power cut; a folder that cannot be synced changes nothing.
void SyncFolderOf(FileSystemCalls &calls, const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = calls.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    calls.fsync(fd);
    calls.close(fd);
}

// Where the content lands: the file a symbolic link names, so the link itself stays.
std::string ResolvedTarget(FileSystemCalls &calls, const std::string &path)
{
    struct stat info {};
    std::string resolved;
    if (calls.lstat(path, info) == 0 && S_ISLNK(info.st_mode) && calls.realpath(path, resolved)) return resolved;
    return path;
}

}  // namespace

FileSystemCalls &systemFileCalls()
{
    static SystemFileCalls calls;
    return calls;
}

void replaceFileContents(const std::string &path, const std::string &bytes, FileSystemCalls &calls)
{
    const std::string target = ResolvedTarget(calls, path);

    // A file that may not be emptied (read-only, held) is one that cannot be replaced either:
    // report it as the file that could not be created. Nor is anything but a regular file
    // replaced: the probe would wait on a FIFO, and a device or folder is not ours to swap. A
    // file that cannot even be looked at is not replaced blind.
    mode_t mode = 0644;
    struct stat info {};
    if (calls.stat(target, info) == 0) {
        if (!S_ISREG(info.st_mode)) throw FileError(kNotReplaced);
        const int probe = calls.open(target, O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (probe < 0) throw FileError(kNotReplaced);
        calls.close(probe);
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        throw FileError(kNotReplaced);
    }

    std::string temporaryPath = target + ".saving-XXXXXX";
    const int fd = calls.mkostemp(temporaryPath, O_CLOEXEC);
    if (fd < 0) throw FileError(kNotReplaced);
    TemporaryFile temporary(calls, temporaryPath, fd);
    temporary.setMode(mode);
    temporary.writeAll(bytes);
    temporary.close();
    temporary.renameOver(target);
    SyncFolderOf(calls, target);
}
