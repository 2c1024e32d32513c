/*
 * Runs one parameterized test over texts that are digits alone, which give their number, and texts
 * that are empty, too long or hold another byte, which give nothing.
 */
#include "decimal_digits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct DigitsCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char *name;
    std::string text;
    std::optional<int> number;
};

void PrintTo(const DigitsCase &c, std::ostream *os) { *os << c.name; }

class DecimalDigitsTest : public testing::TestWithParam<DigitsCase> {};

// The limit is on length, not value: 1234567890 would fit a 32-bit int, but other ten-digit
// numbers would not.
TEST_P(DecimalDigitsTest, ReadsDigitsAloneUpToNine)
{
    EXPECT_EQ(readDecimalDigits(GetParam().text), GetParam().number);
}

// The bytes either side of '0'–'9' ('/' and ':') are the ones a range check gets wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalDigitsTest,
    testing::Values(DigitsCase{"Zero", "0", 0}, DigitsCase{"LeadingZeros", "007", 7},
                    DigitsCase{"NineDigits", "123456789", 123456789}, DigitsCase{"Empty", "", std::nullopt},
                    DigitsCase{"TenDigits", "1234567890", std::nullopt},
                    DigitsCase{"SlashBeforeZero", "1/", std::nullopt}, DigitsCase{"ColonAfterNine", "1:", std::nullopt},
                    DigitsCase{"Sign", "-1", std::nullopt}, DigitsCase{"Space", " 1", std::nullopt},
                    DigitsCase{"FullWidthDigit", "\x82\x50", std::nullopt}),
    [](const testing::TestParamInfo<DigitsCase> &info) { return info.param.name; });

}  // namespace
