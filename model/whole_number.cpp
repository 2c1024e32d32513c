/*
 * Reads a text as a 32-bit whole number, decimal or hexadecimal. Read does the parsing for both
 * public functions, so isWholeNumber can tell a real value from a fallback that readWholeNumber
 * returns.
 */
#include "whole_number.h"

#include <optional>

#include "number_start.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> Read(const Bytes &text)
{
    std::size_t pos = skipSpaces(text, 0);
    const bool negative = readSign(text, pos);
    bool hex = false;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        hex = true;
        pos += 1;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        hex = true;
        pos += 2;
    }
    // A sign or prefix with nothing after it, as in "-" or "$", is not a number.
    if (pos == text.size()) return std::nullopt;

    if (hex) {
        std::uint32_t value = 0;
        int significant = 0;
        for (; pos < text.size(); ++pos) {
            const int digit = HexDigit(text[pos]);
            if (digit < 0) return std::nullopt;
            // Leading zeros are not counted, so the limit is the eight digits that fill 32 bits:
            // "$0000000001" is read, "$100000000" is refused.
            if (value != 0 || digit != 0) ++significant;
            if (significant > 8) return std::nullopt;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        // Negation wraps in 32 bits: "-$1" and "$FFFFFFFF" both give -1.
        if (negative) value = 0u - value;
        return static_cast<std::int32_t>(value);
    }

    std::int64_t value = 0;
    const std::int64_t limit = negative ? 2'147'483'648LL : 2'147'483'647LL;
    for (; pos < text.size(); ++pos) {
        if (text[pos] < '0' || text[pos] > '9') return std::nullopt;
        value = value * 10 + (text[pos] - '0');
        // Checking after each digit keeps the value far below what 64 bits hold, however long the
        // run.
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::int32_t readWholeNumber(const Bytes &text, std::int32_t fallback) { return Read(text).value_or(fallback); }

bool isWholeNumber(const Bytes &text) { return Read(text).has_value(); }
