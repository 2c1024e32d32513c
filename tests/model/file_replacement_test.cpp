// Replacements whose system calls fail on demand. The calls go to the real disk in a scratch
// folder, except the one a case makes fail; so each case shows what the user would be told and
// what is left on disk when exactly that step goes wrong.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "file_error.h"
#include "file_replacement.h"
#include "scratch_folder.h"

namespace {

// The steps of a replacement, as the stand-in below tells them apart.
enum class Step {
    LookAtLink,       // lstat
    ResolveLink,      // realpath
    LookAtFile,       // stat
    OpenFile,         // open of the old file, to see whether it may be written
    OpenFolder,       // open of the folder, to sync it
    CreateTemporary,  // mkostemp
    SetMode,          // fchmod
    Write,
    SyncTemporary,
    SyncFolder,
    CloseTemporary,
    CloseOther,
    Rename,
    Unlink,
};

std::ostream &operator<<(std::ostream &out, Step step)
{
    static const char *const names[] = {"LookAtLink",      "ResolveLink", "LookAtFile", "OpenFile",      "OpenFolder",
                                        "CreateTemporary", "SetMode",     "Write",      "SyncTemporary", "SyncFolder",
                                        "CloseTemporary",  "CloseOther",  "Rename",     "Unlink"};
    return out << names[static_cast<int>(step)];
}

// The real calls, except that the chosen one fails, writes may be cut short, and every
// descriptor is tracked so that a leak or a double close shows.
class FailingFileCalls final : public FileSystemCalls {
public:
    // The `nth` time `step` comes (1: the first), it fails with `error`. For Write, an error of 0
    // means the write returns 0: nothing more fits.
    void failAt(Step step, int error, int nth = 1)
    {
        failStep_ = step;
        failError_ = error;
        failNth_ = nth;
    }
    // Makes every write take at most `bytes`.
    void writeAtMost(size_t bytes) { writeLimit_ = bytes; }

    const std::vector<Step> &steps() const { return steps_; }
    const std::set<int> &openDescriptors() const { return open_; }
    bool closedAnUnknownDescriptor() const { return closedUnknown_; }
    bool failed() const { return failedOnce_; }

    int lstat(const std::string &path, struct stat &info) override
    {
        return fails(Step::LookAtLink) ? -1 : real_.lstat(path, info);
    }
    int stat(const std::string &path, struct stat &info) override
    {
        return fails(Step::LookAtFile) ? -1 : real_.stat(path, info);
    }
    bool realpath(const std::string &path, std::string &resolved) override
    {
        return !fails(Step::ResolveLink) && real_.realpath(path, resolved);
    }
    int open(const std::string &path, int flags) override
    {
        if (fails((flags & O_DIRECTORY) != 0 ? Step::OpenFolder : Step::OpenFile)) return -1;
        return opened(real_.open(path, flags));
    }
    int mkostemp(std::string &pattern, int flags) override
    {
        if (fails(Step::CreateTemporary)) return -1;
        temporary_ = opened(real_.mkostemp(pattern, flags));
        return temporary_;
    }
    int fchmod(int fd, mode_t mode) override { return fails(Step::SetMode) ? -1 : real_.fchmod(fd, mode); }
    ssize_t write(int fd, const char *data, size_t size) override
    {
        if (fails(Step::Write)) return failError_ == 0 ? 0 : -1;
        return real_.write(fd, data, std::min(size, writeLimit_));
    }
    int fsync(int fd) override
    {
        return fails(fd == temporary_ ? Step::SyncTemporary : Step::SyncFolder) ? -1 : real_.fsync(fd);
    }
    int close(int fd) override
    {
        const bool fail = fails(fd == temporary_ ? Step::CloseTemporary : Step::CloseOther);
        if (open_.erase(fd) == 0) closedUnknown_ = true;
        if (fd == temporary_) temporary_ = -1;
        // As on Linux, a close that fails has still released the descriptor.
        const int result = real_.close(fd);
        return fail ? -1 : result;
    }
    int rename(const std::string &from, const std::string &to) override
    {
        return fails(Step::Rename) ? -1 : real_.rename(from, to);
    }
    int unlink(const std::string &path) override { return fails(Step::Unlink) ? -1 : real_.unlink(path); }

private:
    bool fails(Step step)
    {
        steps_.push_back(step);
        if (step != failStep_ || ++seen_ != failNth_) return false;
        failedOnce_ = true;
        errno = failError_;
        return true;
    }
    int opened(int fd)
    {
        if (fd >= 0) open_.insert(fd);
        return fd;
    }

    FileSystemCalls &real_ = systemFileCalls();
    Step failStep_ = Step::Unlink;
    int failError_ = 0;
    int failNth_ = 0;
    int seen_ = 0;
    bool failedOnce_ = false;
    size_t writeLimit_ = static_cast<size_t>(-1);
    int temporary_ = -1;
    std::set<int> open_;
    bool closedUnknown_ = false;
    std::vector<Step> steps_;
};

const Bytes kDiskFullReport = "\x83\x66\x83\x42\x83\x58\x83\x4e\x82\xaa\x82\xa2\x82\xc1\x82\xcf\x82\xa2\x82\xc5\x82"
                              "\xb7";                                    // ディスクがいっぱいです
const Bytes kNotReplacedReport = "I/O \x83\x47\x83\x89\x81\x5b (103)";   // I/O エラー (103)
const Bytes kDeviceErrorReport = "I/O \x83\x47\x83\x89\x81\x5b (1117)";  // I/O エラー (1117)

const std::string kOldFile = "15\r\nTrue\r\nFalse\r\n0\r\n07:30,old,60\x95\x62\r\n";

std::string NewContent()
{
    std::string bytes = "30\r\nFalse\r\nTrue\r\n0\r\n";
    for (int row = 1; row <= 500; ++row) bytes += "12:00,\"a comment that takes room\",60\r\n";
    return bytes;
}

class FileReplacementSteps : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        WriteBytes(timerIni(), kOldFile);
    }

    // Nothing but the old file whole, and every descriptor closed once.
    void expectOldFileKept(const FailingFileCalls &calls)
    {
        EXPECT_EQ(ReadBytes(timerIni()), kOldFile);
        EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
        EXPECT_TRUE(calls.openDescriptors().empty()) << "a descriptor was left open";
        EXPECT_FALSE(calls.closedAnUnknownDescriptor()) << "a descriptor was closed twice";
    }

    void expectNewFile(const FailingFileCalls &calls)
    {
        EXPECT_TRUE(ReadBytes(timerIni()) == NewContent());
        EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
        EXPECT_TRUE(calls.openDescriptors().empty()) << "a descriptor was left open";
        EXPECT_FALSE(calls.closedAnUnknownDescriptor()) << "a descriptor was closed twice";
    }
};

struct FailingStepCase {
    const char *name;
    Step step;
    int error;
    size_t writeLimit;  // bytes per write, so that a failing write comes part-way
    int nth;
    int code;
    Bytes report;
};

void PrintTo(const FailingStepCase &c, std::ostream *out) { *out << c.name; }

class FailingStep : public FileReplacementSteps, public testing::WithParamInterface<FailingStepCase> {};

TEST_P(FailingStep, IsReportedAndKeepsTheOldFile)
{
    const FailingStepCase &c = GetParam();
    FailingFileCalls calls;
    calls.writeAtMost(c.writeLimit);
    calls.failAt(c.step, c.error, c.nth);
    try {
        replaceFileContents(timerIni(), NewContent(), calls);
        ADD_FAILURE() << "the replacement reported success";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), c.report);
    }
    EXPECT_TRUE(calls.failed()) << "the step " << c.step << " never came";
    expectOldFileKept(calls);
}

constexpr size_t kWhole = static_cast<size_t>(-1);

INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStep,
    testing::Values(
        // The old file may not be looked at, or not be written (read-only, held, immutable).
        FailingStepCase{"FileCannotBeLookedAt", Step::LookAtFile, EACCES, kWhole, 1, 103, kNotReplacedReport},
        FailingStepCase{"FileMayNotBeWritten", Step::OpenFile, EPERM, kWhole, 1, 103, kNotReplacedReport},
        FailingStepCase{"FileIsBusy", Step::OpenFile, ETXTBSY, kWhole, 1, 103, kNotReplacedReport},
        // No new file can be made beside it.
        FailingStepCase{"FolderMayNotBeWritten", Step::CreateTemporary, EACCES, kWhole, 1, 103, kNotReplacedReport},
        FailingStepCase{"FolderIsReadOnly", Step::CreateTemporary, EROFS, kWhole, 1, 103, kNotReplacedReport},
        FailingStepCase{"NoRoomForANewFile", Step::CreateTemporary, ENOSPC, kWhole, 1, 103, kNotReplacedReport},
        // The disk fills, at once or part-way.
        FailingStepCase{"DiskFullAtOnce", Step::Write, ENOSPC, kWhole, 1, 101, kDiskFullReport},
        FailingStepCase{"DiskFullPartWay", Step::Write, ENOSPC, 4096, 3, 101, kDiskFullReport},
        FailingStepCase{"QuotaPartWay", Step::Write, EDQUOT, 4096, 2, 101, kDiskFullReport},
        FailingStepCase{"FileSizeLimitPartWay", Step::Write, EFBIG, 4096, 2, 101, kDiskFullReport},
        FailingStepCase{"NothingMoreFits", Step::Write, 0, 4096, 2, 101, kDiskFullReport},
        // The device fails: errno's EIO is 5, which must not read as access denied.
        FailingStepCase{"DeviceErrorPartWay", Step::Write, EIO, 4096, 2, 1117, kDeviceErrorReport},
        // What was written does not reach the disk (a network file system tells only now).
        FailingStepCase{"SyncFindsTheDiskFull", Step::SyncTemporary, ENOSPC, kWhole, 1, 101, kDiskFullReport},
        FailingStepCase{"SyncFindsADeviceError", Step::SyncTemporary, EIO, kWhole, 1, 1117, kDeviceErrorReport},
        FailingStepCase{"CloseFindsTheQuotaFull", Step::CloseTemporary, EDQUOT, kWhole, 1, 101, kDiskFullReport},
        FailingStepCase{"CloseFindsADeviceError", Step::CloseTemporary, EIO, kWhole, 1, 1117, kDeviceErrorReport},
        // The new file cannot take the old one's place.
        FailingStepCase{"RenameRefused", Step::Rename, EACCES, kWhole, 1, 103, kNotReplacedReport},
        FailingStepCase{"RenameAcrossDevices", Step::Rename, EXDEV, kWhole, 1, 103, kNotReplacedReport}),
    [](const testing::TestParamInfo<FailingStepCase> &info) { return info.param.name; });

// Whichever single call fails, the file holds either the old content or the new, whole, with
// nothing left beside it and no descriptor open; and a failure is never reported as success.
TEST_F(FileReplacementSteps, AnyCallFailingLeavesOneWholeFile)
{
    FailingFileCalls dryRun;
    dryRun.writeAtMost(4096);
    replaceFileContents(timerIni(), NewContent(), dryRun);
    const std::vector<Step> steps = dryRun.steps();
    ASSERT_FALSE(steps.empty());

    std::map<Step, int> seen;
    for (const Step step : steps) {
        const int nth = ++seen[step];
        for (const int error : {EIO, ENOSPC, EACCES}) {
            WriteBytes(timerIni(), kOldFile);
            FailingFileCalls calls;
            calls.writeAtMost(4096);
            calls.failAt(step, error, nth);
            bool reported = false;
            try {
                replaceFileContents(timerIni(), NewContent(), calls);
            } catch (const FileError &) {
                reported = true;
            }
            SCOPED_TRACE(testing::Message() << step << " #" << nth << " failing with " << error);
            ASSERT_TRUE(calls.failed());
            if (reported)
                expectOldFileKept(calls);
            else
                expectNewFile(calls);
        }
    }
}

// Steps whose failure costs nothing the user needs: the content still replaces the old file.
TEST_F(FileReplacementSteps, FailuresThatDoNotStopTheReplacement)
{
    for (const Step step : {Step::SetMode, Step::OpenFolder, Step::SyncFolder, Step::CloseOther}) {
        SCOPED_TRACE(testing::Message() << step);
        WriteBytes(timerIni(), kOldFile);
        FailingFileCalls calls;
        calls.failAt(step, EPERM);
        replaceFileContents(timerIni(), NewContent(), calls);
        EXPECT_TRUE(calls.failed());
        expectNewFile(calls);
    }
}

// write() may take less than it was given, or be interrupted by a signal; neither is a failure.
TEST_F(FileReplacementSteps, ShortAndInterruptedWritesStillWriteEverything)
{
    FailingFileCalls calls;
    calls.writeAtMost(7);
    calls.failAt(Step::Write, EINTR, 5);
    replaceFileContents(timerIni(), NewContent(), calls);
    EXPECT_TRUE(calls.failed());
    expectNewFile(calls);
}

// A power cut at any moment must leave the old file or the new one: the new content reaches the
// disk before it takes the old file's name, and the folder is synced after the rename.
TEST_F(FileReplacementSteps, SyncsTheNewContentBeforeItTakesTheOldFilesPlace)
{
    FailingFileCalls calls;
    replaceFileContents(timerIni(), NewContent(), calls);
    const std::vector<Step> &steps = calls.steps();
    const auto position = [&](Step step) { return std::find(steps.begin(), steps.end(), step) - steps.begin(); };
    const long lastWrite = static_cast<long>(steps.size()) - 1 -
                           (std::find(steps.rbegin(), steps.rend(), Step::Write) - steps.rbegin());
    ASSERT_GE(lastWrite, 0);
    ASSERT_LT(position(Step::SyncFolder), static_cast<long>(steps.size()));
    EXPECT_LT(lastWrite, position(Step::SyncTemporary));
    EXPECT_LT(position(Step::SyncTemporary), position(Step::CloseTemporary));
    EXPECT_LT(position(Step::CloseTemporary), position(Step::Rename));
    EXPECT_LT(position(Step::Rename), position(Step::SyncFolder));
    expectNewFile(calls);
}

}  // namespace
