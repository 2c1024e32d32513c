/*
 * Checks that readWholeNumber and isWholeNumber agree on which texts are whole numbers, by running
 * both over one table of texts, each with its expected verdict and value.
 */
#include "whole_number.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct WholeNumberCase {
    const char *text;
    bool isWholeNumber;
    std::int32_t value;  // with the default 0
};

class WholeNumberTest : public testing::TestWithParam<WholeNumberCase> {};

TEST_P(WholeNumberTest, ReadsTextWithDefault)
{
    const WholeNumberCase &c = GetParam();
    // The suite has no name generator, so its cases are told apart by index; quoting the text
    // shows which row failed, blanks included.
    EXPECT_EQ(readWholeNumber(c.text, 0), c.value) << '"' << c.text << '"';
    EXPECT_EQ(isWholeNumber(c.text), c.isWholeNumber) << '"' << c.text << '"';
    // With default 0, a refused text and a text read as zero look alike; -7 is no row's value, so
    // getting it back proves the default was used.
    if (!c.isWholeNumber) {
        EXPECT_EQ(readWholeNumber(c.text, -7), -7) << "the default stands for a non-number";
    }
}

// Hexadecimal covers all 32 bits and wraps to negative ($FFFFFFFF gives -1), while decimal stops
// at 2147483647. Size counts, not digits: $000000001 passes, $100000000 does not.
INSTANTIATE_TEST_SUITE_P(
    Texts, WholeNumberTest,
    testing::Values(WholeNumberCase{"60", true, 60}, WholeNumberCase{"   60", true, 60}, WholeNumberCase{"+7", true, 7},
                    WholeNumberCase{"$3C", true, 60}, WholeNumberCase{"0x3C", true, 60},
                    WholeNumberCase{"X3c", true, 60}, WholeNumberCase{"007", true, 7},
                    WholeNumberCase{"-0x10", true, -16}, WholeNumberCase{"$FFFFFFFF", true, -1},
                    WholeNumberCase{"$000000001", true, 1}, WholeNumberCase{"2147483647", true, INT_MAX},
                    WholeNumberCase{"-2147483648", true, INT_MIN},
                    // not whole numbers
                    WholeNumberCase{"60 ", false, 0}, WholeNumberCase{"1.5", false, 0}, WholeNumberCase{"", false, 0},
                    WholeNumberCase{"   ", false, 0}, WholeNumberCase{"-", false, 0}, WholeNumberCase{"$", false, 0},
                    WholeNumberCase{"0x", false, 0}, WholeNumberCase{"- 5", false, 0},
                    WholeNumberCase{"2147483648", false, 0}, WholeNumberCase{"-2147483649", false, 0},
                    WholeNumberCase{"$100000000", false, 0}, WholeNumberCase{"12abc", false, 0},
                    WholeNumberCase{"\x82\x50\x82\x54", false, 0} /* full-width 15 */));

}  // namespace
