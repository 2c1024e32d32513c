/*
 * Backs the file tests with real files. SetUp makes a fresh folder, a test works in it directly or
 * in a forked child, and TearDown undoes immutable flags and a mount before deleting it all. The
 * child reports only through its exit status, so a gtest failure recorded there does not reach the
 * parent.
 */
#include "scratch_folder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "file_error.h"

namespace {

// Far beyond what one load or save of a small file takes, even under sanitizers.
constexpr unsigned kWatchdogSeconds = 30;

// chattr +i / -i. Returns 0, or the errno of the file system's refusal.
int SetImmutable(const fs::path &path, bool immutable)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    int flags = 0;
    int result = ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
    if (result == 0) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        result = ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    // Saved now, since close() may overwrite errno.
    const int error = result == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

}  // namespace

std::string ReadBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::set<std::string> Entries(const fs::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

void ScratchFolderTest::SetUp()
{
    // mkdtemp replaces the six X's in place, so folder_ takes the pattern only afterwards.
    std::string pattern = (fs::temp_directory_path() / "brantel-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    folder_ = pattern;
}

void ScratchFolderTest::TearDown()
{
    // Flags and mount go first: an immutable file or a mount point would stop remove_all.
    for (const fs::path &path : immutable_) SetImmutable(path, false);
    if (!mountPoint_.empty()) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string ScratchFolderTest::makeImmutable(const fs::path &path)
{
    if (const int error = SetImmutable(path, true)) return std::string("chattr +i refused: ") + std::strerror(error);
    immutable_.push_back(path);
    return {};
}

int ScratchFolderTest::runInChild(const std::function<bool()> &prepare, const std::function<void()> &action)
{
    const pid_t child = ::fork();
    // The child leaves through _exit, so it does not run TearDown on the folder it shares with the
    // parent.
    if (child == 0) {
        ::alarm(kWatchdogSeconds);
        if (!prepare()) ::_exit(kChildSetupFailed);
        // Codes 1 to 249 pass through as they are, 103 as 103; a code outside that range becomes
        // kChildOtherError.
        try {
            action();
            ::_exit(kChildSucceeded);
        } catch (const FileError &error) {
            ::_exit(error.code() > 0 && error.code() < kChildOtherError ? error.code() : kChildOtherError);
        } catch (...) {
            ::_exit(kChildOtherError);
        }
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        ADD_FAILURE() << "the operation was still blocked after " << kWatchdogSeconds << " s";
    else
        EXPECT_TRUE(WIFEXITED(status)) << "the child died, status " << status;
    // -1 cannot be mistaken for an exit status, which is 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
