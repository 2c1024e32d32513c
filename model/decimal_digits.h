#pragma once

#include <optional>
#include <string_view>

// The number that `text` writes in decimal digits alone, as the program's own files write their
// numbers (a date's parts, a row's place among twins, the volume): nothing when it is empty, holds
// anything but '0'–'9', or has more than nine digits, which no such number needs. Leading zeros
// count for nothing; a reader that refuses them checks so itself.
std::optional<int> readDecimalDigits(std::string_view text);
