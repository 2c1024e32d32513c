// readWholeNumber against a second reading written from the grammar alone: split off the
// spaces, the sign and the marker, then judge the digits as text, never by overflowing arithmetic.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "whole_number.h"

namespace {

bool AllOf(const std::string &text, const char *alphabet)
{
    return !text.empty() && text.find_first_not_of(alphabet) == std::string::npos;
}

std::string WithoutLeadingZeros(const std::string &digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

// Compares two decimal digit strings without leading zeros by value.
bool NotAbove(const std::string &digits, const std::string &limit)
{
    return digits.size() != limit.size() ? digits.size() < limit.size() : digits <= limit;
}

std::optional<std::int32_t> Reference(const std::string &text)
{
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string::npos) return std::nullopt;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
    std::string rest = text.substr(pos);

    for (const char *marker : {"0x", "0X", "$", "x", "X"}) {
        const std::string m = marker;
        if (rest.compare(0, m.size(), m) != 0) continue;
        const std::string digits = rest.substr(m.size());
        if (!AllOf(digits, "0123456789abcdefABCDEF")) {
            // "0x…" that is not hexadecimal is not decimal either ("0" then a letter).
            return std::nullopt;
        }
        const std::string significant = WithoutLeadingZeros(digits);
        if (significant.size() > 8) return std::nullopt;
        std::uint32_t pattern = static_cast<std::uint32_t>(std::stoul(significant, nullptr, 16));
        if (negative) pattern = ~pattern + 1u;
        return static_cast<std::int32_t>(pattern);
    }
    if (!AllOf(rest, "0123456789")) return std::nullopt;
    const std::string significant = WithoutLeadingZeros(rest);
    if (!NotAbove(significant, negative ? "2147483648" : "2147483647")) return std::nullopt;
    const std::int64_t value = std::stoll(significant);
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::optional<std::int32_t> expected = Reference(text);

    // Two different defaults tell a number from a text that falls back.
    const std::int32_t first = readWholeNumber(text, 0);
    const std::int32_t second = readWholeNumber(text, -1);
    FUZZ_CHECK(isWholeNumber(text) == expected.has_value());
    if (expected) {
        FUZZ_CHECK(first == *expected && second == *expected);
        // What the program writes back (a history count, say) reads as the same number.
        FUZZ_CHECK(readWholeNumber(std::to_string(*expected), 1) == *expected);
    } else {
        FUZZ_CHECK(first == 0 && second == -1);
    }
    return 0;
}
