#pragma once

#include <optional>
#include <string>

// What a read error part-way through the file does: ends the reading, what was read so far
// counting (Timer.ini has always been read so), or fails the whole reading, for a file whose lines
// a save writes back and would lose the unread rest of.
enum class PartReadError { KeepsWhatWasRead, FailsTheReading };

// The whole contents of the regular file at `path`, or nothing when no file is there (a file the
// user never made). Throws FileError(103) when it cannot be opened for another reason or is not a
// regular file (a folder, a FIFO, a device): a FIFO would block the reading until some writer
// came, and a device such as /dev/zero never ends. A read error part-way is as `onError` says.
std::optional<std::string> readRegularFile(const std::string &path,
                                           PartReadError onError = PartReadError::KeepsWhatWasRead);
