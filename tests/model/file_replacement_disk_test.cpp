// Replacements that fail on a real file system: a file or folder that may not be written, a
// directory, FIFO or device where the file should be, and a disk that fills part-way. These show
// what the kernel really refuses, which no stand-in can. Whatever happens, the old file must stay
// whole, no temporary file may be left behind, and the report must carry the right code.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "file_error.h"
#include "file_replacement.h"
#include "scratch_folder.h"

namespace {

const Bytes kDiskFullReport = "\x83\x66\x83\x42\x83\x58\x83\x4e\x82\xaa\x82\xa2\x82\xc1\x82\xcf\x82\xa2\x82\xc5\x82"
                              "\xb7";                                   // ディスクがいっぱいです
const Bytes kNotReplacedReport = "I/O \x83\x47\x83\x89\x81\x5b (103)";  // I/O エラー (103)

// The file as the user had it before the failed replacement.
const std::string kOldFile = "15\r\nTrue\r\nFalse\r\n1\r\n\x93\x64\x8e\xd4\x82\xcc\x8e\x9e\x8a\xd4\r\n07:30,"
                             "\x93\x64\x8e\xd4\x82\xcc\x8e\x9e\x8a\xd4,60\x95\x62\r\n";

// New content far larger than the old file, so that a full disk fails part-way.
std::string LargeContent()
{
    std::string bytes = "30\r\nTrue\r\nFalse\r\n0\r\n";
    for (int row = 1; row <= 2000; ++row) bytes += "12:00,\"a comment that takes room\",60\r\n";
    return bytes;
}

class FileReplacementOnDisk : public ScratchFolderTest {
protected:
    int replaceInChild(const std::function<bool()> &prepare, const fs::path &target)
    {
        const std::string content = LargeContent();
        return runInChild(prepare, [&] { replaceFileContents(target.string(), content); });
    }
};

// Replaces `target` with LargeContent() and expects the FileError with `code` and `report`.
void ExpectReplacementFails(const fs::path &target, int code, const Bytes &report)
{
    try {
        replaceFileContents(target.string(), LargeContent());
        ADD_FAILURE() << "the replacement reported success";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.message(), report);
    }
}

TEST_F(FileReplacementOnDisk, KeepsThePermissionBitsOfTheOldFile)
{
    WriteBytes(timerIni(), kOldFile);
    ASSERT_EQ(::chmod(timerIni().c_str(), 0604), 0);

    replaceFileContents(timerIni(), "new\r\n");

    EXPECT_EQ(ReadBytes(timerIni()), "new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(timerIni().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

TEST_F(FileReplacementOnDisk, ThroughASymbolicLinkWritesTheLinkedFile)
{
    const fs::path real = folder_ / "real.ini";
    WriteBytes(real, kOldFile);
    fs::create_symlink(real, timerIni());

    replaceFileContents(timerIni(), "new\r\n");

    EXPECT_TRUE(fs::is_symlink(timerIni()));
    EXPECT_EQ(ReadBytes(real), "new\r\n");
    EXPECT_EQ(Entries(folder_), (std::set<std::string>{"Timer.ini", "real.ini"}));
}

TEST_F(FileReplacementOnDisk, ImmutableFileIsReportedAndKept)
{
    WriteBytes(timerIni(), kOldFile);
    if (const std::string reason = makeImmutable(timerIni()); !reason.empty()) GTEST_SKIP() << reason;

    ExpectReplacementFails(timerIni(), 103, kNotReplacedReport);

    EXPECT_EQ(ReadBytes(timerIni()), kOldFile);
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

TEST_F(FileReplacementOnDisk, ImmutableFolderIsReportedAndTheFileKept)
{
    WriteBytes(timerIni(), kOldFile);
    if (const std::string reason = makeImmutable(folder_); !reason.empty()) GTEST_SKIP() << reason;

    ExpectReplacementFails(timerIni(), 103, kNotReplacedReport);

    EXPECT_EQ(ReadBytes(timerIni()), kOldFile);
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

TEST_F(FileReplacementOnDisk, FirstWriteIntoImmutableFolderCreatesNothing)
{
    if (const std::string reason = makeImmutable(folder_); !reason.empty()) GTEST_SKIP() << reason;

    ExpectReplacementFails(timerIni(), 103, kNotReplacedReport);

    EXPECT_TRUE(Entries(folder_).empty());
}

// The usual case on a desktop: the program sits in a folder owned by someone else, while
// Timer.ini itself happens to be writable.
TEST_F(FileReplacementOnDisk, FolderTheUserMayNotWriteIsReportedAndTheFileKept)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "there is no user nobody to write as";
    if (::geteuid() != 0) GTEST_SKIP() << "only root can write as another user";
    WriteBytes(timerIni(), kOldFile);
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(timerIni().c_str(), 0666), 0);
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;

    const int code = replaceInChild([&] { return ::setgid(gid) == 0 && ::setuid(uid) == 0; }, timerIni());

    EXPECT_EQ(code, 103);
    EXPECT_EQ(ReadBytes(timerIni()), kOldFile);
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

TEST_F(FileReplacementOnDisk, DirectoryInPlaceOfTheFileIsReportedAndKept)
{
    ASSERT_TRUE(fs::create_directory(timerIni()));
    WriteBytes(timerIni() / "inside", "keep");

    ExpectReplacementFails(timerIni(), 103, kNotReplacedReport);

    EXPECT_TRUE(fs::is_directory(timerIni()));
    EXPECT_EQ(ReadBytes(timerIni() / "inside"), "keep");
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

// A real full disk: a small tmpfs, mounted in a mount namespace of this process alone so that it
// goes away with the process whatever happens.
TEST_F(FileReplacementOnDisk, DiskFullPartWayIsReportedAndTheFileKept)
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
    // Fill the disk, then free a little, so the replacement gets some way before the disk is full.
    const fs::path filler = disk / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    off_t filled = 0;
    for (ssize_t written; (written = ::write(fd, block.data(), block.size())) > 0;) filled += written;
    ASSERT_EQ(errno, ENOSPC);
    ASSERT_EQ(::ftruncate(fd, filled - 8192), 0);
    ::close(fd);
    ASSERT_LT(8192u, LargeContent().size());

    ExpectReplacementFails(target, 101, kDiskFullReport);

    EXPECT_EQ(ReadBytes(target), kOldFile);
    EXPECT_EQ(Entries(disk), (std::set<std::string>{"Timer.ini", "filler"}));
}

// Where no tmpfs may be mounted, the file size limit makes write() fail part-way with EFBIG,
// which is the same "disk full" to the user.
TEST_F(FileReplacementOnDisk, FileSizeLimitPartWayIsReportedAsDiskFull)
{
    WriteBytes(timerIni(), kOldFile);
    ASSERT_LT(4096u, LargeContent().size());

    const int code = replaceInChild(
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

// A FIFO would block the program until some other program opened it to read.
TEST_F(FileReplacementOnDisk, FifoInPlaceOfTheFileIsReportedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(timerIni().c_str(), 0644), 0) << std::strerror(errno);

    EXPECT_EQ(replaceInChild([] { return true; }, timerIni()), 103);

    EXPECT_TRUE(fs::is_fifo(timerIni()));
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

TEST_F(FileReplacementOnDisk, DeviceInPlaceOfTheFileIsReportedAndKept)
{
    // The null device: replacing it would lose a device.
    if (::mknod(timerIni().c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);

    ExpectReplacementFails(timerIni(), 103, kNotReplacedReport);

    EXPECT_TRUE(fs::is_character_file(timerIni()));
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

}  // namespace
