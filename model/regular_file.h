#pragma once

#include <optional>
#include <string>

// The whole contents of the regular file at `path`, or nothing when no file is there (a file the
// user never made). Throws FileError(103) when it cannot be opened for another reason or is not a
// regular file (a folder, a FIFO, a device): a FIFO would block the reading until some writer
// came, and a device such as /dev/zero never ends. A read error part-way ends the reading, and what
// was read so far counts.
std::optional<std::string> readRegularFile(const std::string &path);
