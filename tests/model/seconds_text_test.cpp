/*
 * Runs readSecondsText over one table of texts, each with the decimal separator in force and the
 * value expected. The grammar it pins takes spaces on both sides, a sign, digits around one
 * separator and an exponent. Empty text counts as zero, while text outside the grammar gives
 * kRejected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "seconds_text.h"

namespace {

// The text -1 reads as this same number, so it is the -0.5 and -1e400 rows that show negative
// numbers being read.
constexpr double kRejected = -1;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct SecondsCase {
    const char *name;
    Bytes text;
    Bytes separator;
    double expected;
};

// An exponent mark without digits counts as exponent zero, so 60e is 60, and a very long run of
// exponent digits still ends in infinity or zero. The multi-byte text is split into two literals
// because a hex escape takes in the hex digits after it and would swallow the 5.
const SecondsCase kCases[] = {
    {"empty reads as zero", "", ".", 0},
    {"zero", "0", ".", 0},
    {"whole number", "5", ".", 5},
    {"fraction", "5.5", ".", 5.5},
    {"trailing zero fraction", "60.0", ".", 60},
    {"exponent", "6e1", ".", 60},
    {"capital exponent with sign", "600E-1", ".", 60},
    {"exponent without digits is zero", "60e", ".", 60},
    {"exponent sign without digits", "60e+", ".", 60},
    {"trailing blank", "60 ", ".", 60},
    {"leading blank", " 60", ".", 60},
    {"blanks both sides", "  60  ", ".", 60},
    {"plus sign", "+7", ".", 7},
    {"negative", "-1", ".", -1},
    {"negative fraction", "-0.5", ".", -0.5},
    {"lone separator", ".", ".", 0},
    {"separator then exponent", ".e5", ".", 0},
    {"separator opens the number", ".5e1", ".", 5},
    {"separator closes the number", "5.", ".", 5},
    {"overflow reads as infinity", "1e400", ".", kInfinity},
    {"negative overflow", "-1e400", ".", -kInfinity},
    {"underflow reads as zero", "1e-400", ".", 0},
    {"long exponent run", "1e99999999999999999999", ".", kInfinity},
    {"small digits, large exponent", "0.0001e-99999999999", ".", 0},
    {"locale separator", "1,5", ",", 1.5},
    {"point is not the locale's separator", "1.5", ",", kRejected},
    {"comma is not the default separator", "1,5", ".", kRejected},
    {"multi-byte separator",
     "1\x81\x44"
     "5",
     "\x81\x44", 1.5},
    {"letters", "abc", ".", kRejected},
    {"unit letter", "60s", ".", kRejected},
    {"seconds mark", "60\x95\x62", ".", kRejected},
    {"full-width digits", "\x82\x50\x82\x4F", ".", kRejected},
    {"tab before", "\t60", ".", kRejected},
    {"tab after", "60\t", ".", kRejected},
    {"blank inside", "6 0", ".", kRejected},
    {"blank after sign", "- 1", ".", kRejected},
    {"sign alone", "-", ".", kRejected},
    {"blanks alone", "   ", ".", kRejected},
    {"exponent without mantissa", "e5", ".", kRejected},
    {"two separators", "1.2.3", ".", kRejected},
    {"two signs", "+-1", ".", kRejected},
    {"hexadecimal", "$3C", ".", kRejected},
};

TEST(readSecondsText, ReadsTheNumberGrammar)
{
    for (const SecondsCase &c : kCases) {
        SCOPED_TRACE(c.name);
        const double value = readSecondsText(c.text, c.separator);
        // Infinity is compared exactly, because EXPECT_DOUBLE_EQ allows a few units in the last
        // place and would accept the largest finite double.
        if (std::isinf(c.expected)) {
            EXPECT_EQ(value, c.expected);
        } else {
            EXPECT_DOUBLE_EQ(value, c.expected);
        }
    }
}

}  // namespace
