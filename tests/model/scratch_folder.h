#pragma once

// Support for tests on a real file system: a fresh folder per test, files read and written whole,
// and a forked child for what only that child may feel (another user, a file size limit) or
// what might block.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path &path);
void WriteBytes(const fs::path &path, const std::string &bytes);
std::set<std::string> Entries(const fs::path &folder);

// Exit statuses of a child from runInChild; below 250 they are the FileError's code.
constexpr int kChildSucceeded = 0;
constexpr int kChildOtherError = 250;
constexpr int kChildSetupFailed = 251;

class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path timerIni() const { return folder_ / "Timer.ini"; }

    // Makes `path` immutable (chattr +i) until the test ends, or says why the file system will not.
    std::string makeImmutable(const fs::path &path);

    // Runs `action` in a forked child after `prepare` has changed what only that child should
    // feel. A watchdog turns an operation that blocks into a failure instead of a hung test.
    // Returns the child's exit status.
    int runInChild(const std::function<bool()> &prepare, const std::function<void()> &action);

    fs::path folder_;
    fs::path mountPoint_;  // unmounted at the end when set

private:
    std::vector<fs::path> immutable_;
};
