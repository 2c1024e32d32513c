// Saves that fail on a real file system: a file or folder that may not be written, a directory,
// FIFO or device where Timer.ini should be, and a disk that fills part-way. Whatever happens, the
// user's old Timer.ini must stay whole, no temporary file may be left behind, and the report must
// carry the right code. Loads of what is not a regular file must be reported, not wait or run on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "settings_file.h"

namespace {

namespace fs = std::filesystem;

const Bytes kDiskFullReport = "\x83\x66\x83\x42\x83\x58\x83\x4e\x82\xaa\x82\xa2\x82\xc1\x82\xcf\x82\xa2\x82\xc5\x82\xb7";  // ディスクがいっぱいです
const Bytes kNotOpenReport = "I/O \x83\x47\x83\x89\x81\x5b (103)";  // I/O エラー (103)

// Timer.ini as the user had it before the failed Apply.
const std::string kOldFile =
    "15\r\nTrue\r\nFalse\r\n1\r\n\x93\x64\x8e\xd4\x82\xcc\x8e\x9e\x8a\xd4\r\n07:30,\x93\x64\x8e\xd4\x82\xcc\x8e\x9e\x8a\xd4,60\x95\x62\r\n";

// Exit statuses of a child that loaded or saved; below 250 they are the FileError's code.
constexpr int kChildSucceeded = 0;
constexpr int kChildOtherError = 250;
constexpr int kChildSetupFailed = 251;
// Far beyond what one load or save of a small file takes, even under sanitizers.
constexpr unsigned kWatchdogSeconds = 30;

std::string ReadBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> Entries(const fs::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// chattr +i / -i. Returns 0, or the errno of the file system's refusal.
int SetImmutable(const fs::path &path, bool immutable)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    int flags = 0;
    int result = ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
    if (result == 0) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        result = ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    const int error = result == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// A state whose file is far larger than the old one, so that a full disk fails part-way.
SettingsState LargeState()
{
    SettingsState state;
    state.offsetText = "30";
    state.historyCount = 1;
    state.history = {"comment"};
    state.table.setRowCount(2001);
    for (int row = 1; row <= 2000; ++row) state.table.setRowText(row, "12:00,\"a comment that takes room\",60");
    return state;
}

class SettingsFileFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "brantel-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        folder_ = pattern;
    }

    void TearDown() override
    {
        for (const fs::path &path : immutable_) SetImmutable(path, false);
        if (!mountPoint_.empty()) ::umount2(mountPoint_.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path timerIni() const { return folder_ / "Timer.ini"; }

    // Makes `path` immutable, or says why the file system will not.
    std::string makeImmutable(const fs::path &path)
    {
        if (const int error = SetImmutable(path, true)) return std::string("chattr +i refused: ") + std::strerror(error);
        immutable_.push_back(path);
        return {};
    }

    // Runs `action` in a forked child after `prepare` has changed what only that child should
    // feel (its user, its file size limit). A watchdog turns an operation that blocks into a
    // failure instead of a hung test. Returns the child's exit status.
    int runInChild(const std::function<bool()> &prepare, const std::function<void()> &action)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(kWatchdogSeconds);
            if (!prepare()) ::_exit(kChildSetupFailed);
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
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int saveInChild(const std::function<bool()> &prepare, const fs::path &target)
    {
        const SettingsState state = LargeState();
        return runInChild(prepare, [&] { saveSettingsFile(target.string(), state); });
    }

    fs::path folder_;
    fs::path mountPoint_;
    std::vector<fs::path> immutable_;
};

// Saves LargeState() to `target` and expects the FileError with `code` and `report`.
void ExpectSaveFails(const fs::path &target, int code, const Bytes &report)
{
    try {
        saveSettingsFile(target.string(), LargeState());
        ADD_FAILURE() << "the save reported success";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.message(), report);
    }
}

TEST_F(SettingsFileFailureTest, ImmutableTimerIniIsReportedAndKept)
{
    WriteBytes(timerIni(), kOldFile);
    if (const std::string reason = makeImmutable(timerIni()); !reason.empty()) GTEST_SKIP() << reason;

    ExpectSaveFails(timerIni(), 103, kNotOpenReport);

    EXPECT_EQ(ReadBytes(timerIni()), kOldFile);
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

TEST_F(SettingsFileFailureTest, ImmutableFolderIsReportedAndTimerIniKept)
{
    WriteBytes(timerIni(), kOldFile);
    if (const std::string reason = makeImmutable(folder_); !reason.empty()) GTEST_SKIP() << reason;

    ExpectSaveFails(timerIni(), 103, kNotOpenReport);

    EXPECT_EQ(ReadBytes(timerIni()), kOldFile);
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

TEST_F(SettingsFileFailureTest, FirstSaveIntoImmutableFolderCreatesNothing)
{
    if (const std::string reason = makeImmutable(folder_); !reason.empty()) GTEST_SKIP() << reason;

    ExpectSaveFails(timerIni(), 103, kNotOpenReport);

    EXPECT_TRUE(Entries(folder_).empty());
}

// The usual case on a desktop: the program sits in a folder owned by someone else, while
// Timer.ini itself happens to be writable.
TEST_F(SettingsFileFailureTest, FolderTheUserMayNotWriteIsReportedAndTimerIniKept)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "there is no user nobody to save as";
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save as another user";
    WriteBytes(timerIni(), kOldFile);
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(timerIni().c_str(), 0666), 0);
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;

    const int code = saveInChild([&] { return ::setgid(gid) == 0 && ::setuid(uid) == 0; }, timerIni());

    EXPECT_EQ(code, 103);
    EXPECT_EQ(ReadBytes(timerIni()), kOldFile);
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

TEST_F(SettingsFileFailureTest, DirectoryNamedTimerIniIsReportedAndKept)
{
    ASSERT_TRUE(fs::create_directory(timerIni()));
    WriteBytes(timerIni() / "inside", "keep");

    ExpectSaveFails(timerIni(), 103, kNotOpenReport);

    EXPECT_TRUE(fs::is_directory(timerIni()));
    EXPECT_EQ(ReadBytes(timerIni() / "inside"), "keep");
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

// A real full disk: a small tmpfs, mounted in a mount namespace of this process alone so that it
// goes away with the process whatever happens.
TEST_F(SettingsFileFailureTest, DiskFullPartWayIsReportedAndTimerIniKept)
{
    if (::unshare(CLONE_NEWNS) != 0) GTEST_SKIP() << "no mount namespace of our own: " << std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "mounts cannot be made private: " << std::strerror(errno);
    const fs::path disk = folder_ / "disk";
    ASSERT_TRUE(fs::create_directory(disk));
    if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted: " << std::strerror(errno);
    mountPoint_ = disk;

    const fs::path target = disk / "Timer.ini";
    WriteBytes(target, kOldFile);
    // Fill the disk, then free a little, so the save gets some way before the disk is full.
    const fs::path filler = disk / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    off_t filled = 0;
    for (ssize_t written; (written = ::write(fd, block.data(), block.size())) > 0;) filled += written;
    ASSERT_EQ(errno, ENOSPC);
    ASSERT_EQ(::ftruncate(fd, filled - 8192), 0);
    ::close(fd);
    ASSERT_LT(8192u, writeSettings(LargeState()).size());

    ExpectSaveFails(target, 101, kDiskFullReport);

    EXPECT_EQ(ReadBytes(target), kOldFile);
    EXPECT_EQ(Entries(disk), (std::set<std::string>{"Timer.ini", "filler"}));
}

// Where no tmpfs may be mounted, the file size limit makes write() fail part-way with EFBIG,
// which is the same "disk full" to the user.
TEST_F(SettingsFileFailureTest, FileSizeLimitPartWayIsReportedAsDiskFull)
{
    WriteBytes(timerIni(), kOldFile);
    ASSERT_LT(4096u, writeSettings(LargeState()).size());

    const int code = saveInChild(
        [] {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
            limit.rlim_cur = 4096;
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        timerIni());

    EXPECT_EQ(code, 101);
    EXPECT_EQ(ReadBytes(timerIni()), kOldFile);
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

// Timer.ini that is not a regular file: a FIFO would block the program until some other program
// wrote to it, and a device may never end (/dev/zero) or is not ours to replace.
TEST_F(SettingsFileFailureTest, FifoNamedTimerIniIsReportedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(timerIni().c_str(), 0644), 0) << std::strerror(errno);

    EXPECT_EQ(runInChild([] { return true; },
                         [&] {
                             SettingsState state;
                             loadSettingsFile(timerIni().string(), state, TimeLocale{});
                         }),
              103);
    EXPECT_EQ(saveInChild([] { return true; }, timerIni()), 103);

    EXPECT_TRUE(fs::is_fifo(timerIni()));
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

TEST_F(SettingsFileFailureTest, DeviceNamedTimerIniIsReportedAndKept)
{
    // The null device: reading it would give an empty file, replacing it would lose a device.
    if (::mknod(timerIni().c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);

    SettingsState state;
    state.offsetText = "20";
    try {
        loadSettingsFile(timerIni().string(), state, TimeLocale{});
        ADD_FAILURE() << "the load of a device reported success";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), 103);
    }
    EXPECT_EQ(state.offsetText, "20");
    ExpectSaveFails(timerIni(), 103, kNotOpenReport);

    EXPECT_TRUE(fs::is_character_file(timerIni()));
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

}  // namespace
