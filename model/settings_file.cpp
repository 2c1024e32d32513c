#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "whole_number.h"

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1A';
const Bytes kTrue = "True";
const Bytes kFalse = "False";

Bytes ReportText(int code)
{
    switch (code) {
    case 2:  // ファイルが見つかりません
        return "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
    case 3:  // ファイル名の指定が間違っています
        return "\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xcc\x8e\x77\x92\xe8\x82\xaa\x8a\xd4\x88\xe1\x82\xc1"
               "\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
    case 4:  // オープンしたファイルが多すぎます
        return "\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xb5\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x91\xbd"
               "\x82\xb7\x82\xac\x82\xdc\x82\xb7";
    case 5:  // ファイルへのアクセスが拒否されました
        return "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xd6\x82\xcc\x83\x41\x83\x4e\x83\x5a\x83\x58\x82\xaa\x8b\x91"
               "\x94\xdb\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd";
    case 100:  // ファイルの末尾以降を読み込みました
        return "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x96\x96\x94\xf6\x88\xc8\x8d\x7e\x82\xf0\x93\xc7\x82\xdd"
               "\x8d\x9e\x82\xdd\x82\xdc\x82\xb5\x82\xbd";
    case 101:  // ディスクがいっぱいです
        return "\x83\x66\x83\x42\x83\x58\x83\x4e\x82\xaa\x82\xa2\x82\xc1\x82\xcf\x82\xa2\x82\xc5\x82\xb7";
    case 106:  // 入力値が数値ではありません
        return "\x93\xfc\x97\xcd\x92\x6c\x82\xaa\x90\x94\x92\x6c\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9"
               "\x82\xf1";
    default:  // I/O エラー (%d)
        return "I/O \x83\x47\x83\x89\x81\x5b (" + std::to_string(code) + ")";
    }
}

// Reads Timer.ini's lines: text up to LF, a CR before the LF belongs to the line end, any other
// CR is dropped, a Ctrl-Z ends the text and the rest of its line is discarded.
class LineReader {
public:
    explicit LineReader(const std::string &bytes) : bytes_(bytes) {}

    // At the end of the file, or before a Ctrl-Z.
    bool atEnd() const { return pos_ >= bytes_.size() || bytes_[pos_] == kCtrlZ; }

    Bytes readLine()
    {
        Bytes text;
        const std::size_t end = bytes_.size();
        while (pos_ < end) {
            const char c = bytes_[pos_];
            if (c == kLineFeed) break;
            if (c == kCarriageReturn) {
                if (pos_ + 1 < end && bytes_[pos_ + 1] == kLineFeed) break;
                ++pos_;
                continue;
            }
            if (c == kCtrlZ) {
                ++pos_;
                break;
            }
            // Copy the run of ordinary bytes at once: a line may be very long.
            std::size_t stop = pos_;
            while (stop < end && bytes_[stop] != kLineFeed && bytes_[stop] != kCarriageReturn &&
                   bytes_[stop] != kCtrlZ)
                ++stop;
            text.append(bytes_, pos_, stop - pos_);
            pos_ = stop;
        }
        while (pos_ < end && bytes_[pos_] != kCtrlZ) {
            if (bytes_[pos_++] == kLineFeed) break;
        }
        return text;
    }

private:
    const std::string &bytes_;
    std::size_t pos_ = 0;
};

// The new content's file beside Timer.ini: removed again unless it has replaced Timer.ini.
class TemporaryFile {
public:
    TemporaryFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(path_.c_str());
    }

    int fd() const { return fd_; }

    // Writes out and closes; a close that fails (an NFS quota, a full disk) is a failed save.
    void close()
    {
        if (::fsync(fd_) != 0) throw FileError(FileError::codeForSystemError(errno));
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throw FileError(FileError::codeForSystemError(errno));
    }

    void renameOver(const std::string &target)
    {
        if (::rename(path_.c_str(), target.c_str()) != 0) throw FileError(103);
        renamed_ = true;
    }

private:
    std::string path_;
    int fd_;
    bool renamed_ = false;
};

// Makes the rename itself survive a power cut; a folder that cannot be synced changes nothing.
void SyncFolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void WriteAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw FileError(FileError::codeForSystemError(errno));
        }
        if (written == 0) throw FileError(101);  // nothing more fits
        done += static_cast<std::size_t>(written);
    }
}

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

// Where the content lands: the file a symbolic link names, so the link itself stays.
std::string ResolvedTarget(const std::string &path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char *resolved = ::realpath(path.c_str(), nullptr)) {
            std::string target = resolved;
            std::free(resolved);
            return target;
        }
    }
    return path;
}

}  // namespace

FileError::FileError(int code) : Failure(ReportText(code)), code_(code) {}

int FileError::codeForSystemError(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS: return 5;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 101;
    default: return errorNumber;
    }
}

LoadResult readSettings(const std::string &bytes, SettingsState &state, const TimeLocale &locale)
{
    LoadResult result;
    LineReader reader(bytes);

    const Bytes offsetLine = reader.readLine();
    result.offsetMinutes = readWholeNumber(offsetLine, 0);
    if (isWholeNumber(offsetLine) && result.offsetMinutes >= 0) state.offsetText = offsetLine;

    state.directionIndex = reader.readLine() == kTrue ? 0 : 1;
    state.beepChecked = reader.readLine() == kTrue;
    result.beepOnAlarm = state.beepChecked;

    state.historyCount = std::min(readWholeNumber(reader.readLine(), 0), kHistoryCapacity);
    if (state.historyCount > 0) {
        if (state.history.size() < static_cast<std::size_t>(state.historyCount))
            state.history.resize(static_cast<std::size_t>(state.historyCount));
        for (int i = 0; i < state.historyCount; ++i) state.history[static_cast<std::size_t>(i)] = reader.readLine();
    }

    // Every line left may be a row: make room for them at once rather than row by row.
    const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), kLineFeed)) + 1;
    state.table.reserveRows(static_cast<int>(std::min<std::size_t>(lines + 1, INT_MAX)));
    result.loadedTimes.reserve(lines);
    int row = 1;
    while (!reader.atEnd()) {
        const Bytes line = reader.readLine();
        state.table.setRowCount(row + 1);
        state.table.setRowText(row, line);
        result.loadedTimes.push_back(tryParseTime(state.table.cell(row, ReminderTable::TimeCell), locale));
        ++row;
    }
    return result;
}

std::string writeSettings(const SettingsState &state)
{
    std::string out;
    // Room for the rows at once: a table of many rows would otherwise be copied over and over
    // as the text grows. Quotes and doubled quote marks may still add a little.
    std::size_t expected = 64;
    for (const Bytes &comment : state.history) expected += comment.size() + 2;
    for (int row = 1; row < state.table.rowCount(); ++row) {
        expected += 8;
        for (int c = 0; c < ReminderTable::kCellCount; ++c) expected += state.table.cell(row, c).size();
    }
    out.reserve(expected);
    auto line = [&out](const Bytes &text) {
        out += text;
        out += "\r\n";
    };
    line(state.offsetText);
    line(state.directionIndex == 0 ? kTrue : kFalse);
    line(state.beepChecked ? kTrue : kFalse);
    line(std::to_string(state.historyCount));
    for (int i = 0; i < state.historyCount; ++i)
        line(static_cast<std::size_t>(i) < state.history.size() ? state.history[static_cast<std::size_t>(i)] : Bytes());
    for (int row = 1; row < state.table.rowCount(); ++row) {
        state.table.appendRowText(row, out);
        out += "\r\n";
    }
    return out;
}

LoadResult loadSettingsFile(const std::string &path, SettingsState &state, const TimeLocale &locale)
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

void saveSettingsFile(const std::string &path, const SettingsState &state)
{
    const std::string target = ResolvedTarget(path);

    // A file that may not be emptied (read-only, a directory, held) is one that cannot be
    // replaced either: report it as the file that could not be created. Nor is anything but a
    // regular file replaced: the probe would wait on a FIFO, and a device is not ours to swap.
    mode_t mode = 0644;
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) throw FileError(103);
        const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (probe < 0) throw FileError(103);
        ::close(probe);
        mode = info.st_mode & 07777;
    }

    std::string temporaryPath = target + ".saving-XXXXXX";
    const int fd = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (fd < 0) throw FileError(103);
    TemporaryFile temporary(temporaryPath, fd);
    ::fchmod(fd, mode);
    WriteAll(fd, writeSettings(state));
    temporary.close();
    temporary.renameOver(target);
    SyncFolderOf(target);
}
