/*
 * Turns a digits-only text into an int, checking the length first so the arithmetic cannot
 * overflow: "08" gives 8, "-5" nothing.
 */
#include "decimal_digits.h"

namespace {

// Nine digits always fit an int.
constexpr std::size_t kMostDigits = 9;

}  // namespace

std::optional<int> readDecimalDigits(std::string_view text)
{
    if (text.empty() || text.size() > kMostDigits) return std::nullopt;
    int number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}
