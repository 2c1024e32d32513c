#include "sjis.h"

#include <gtest/gtest.h>

namespace {

const Bytes kDen = "\x93\x64";  // 電
const Bytes kSha = "\x8e\xd4";  // 車
const Bytes kJi = "\x8e\x9e";   // 時: its second byte lies in the lead byte range
const Bytes kHalfA = "\xb1";    // ｱ: half-width katakana are single bytes
const Bytes kLoneLead = "\x82";

struct StartCase {
    const char *name;
    Bytes text;
    std::size_t byteLimit;
    Bytes expected;
};

class LongestStartWithinTest : public testing::TestWithParam<StartCase> {};

TEST_P(LongestStartWithinTest, KeepsWholeCharactersUpToTheLimit)
{
    const auto &c = GetParam();
    EXPECT_EQ(sjis::longestStartWithin(c.text, c.byteLimit), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongestStartWithinTest,
    testing::Values(StartCase{"EmptyText", "", 4, ""}, StartCase{"NoRoomAtAll", "abc", 0, ""},
                    StartCase{"AsciiFitsWhole", "abc", 3, "abc"}, StartCase{"AsciiCutAtTheLimit", "abcdef", 4, "abcd"},
                    StartCase{"HalfWidthKatakanaCutAtTheLimit", kHalfA + kHalfA + kHalfA, 2, kHalfA + kHalfA},
                    StartCase{"PairEndsAtTheLimit", "a" + kDen + kSha, 3, "a" + kDen},
                    StartCase{"PairAcrossTheLimitIsLeftOut", "a" + kDen + kSha, 4, "a" + kDen},
                    StartCase{"PairAcrossALimitOfOne", kDen, 1, ""},
                    // A scan that looked only at the byte before the limit would take 時's second byte for
                    // a lead byte and cut 時 in half.
                    StartCase{"TrailByteLikeALeadEndsAtTheLimit", "a" + kJi + "b", 3, "a" + kJi},
                    StartCase{"LoneLeadByteAtTheEndIsKept", "ab" + kLoneLead, 3, "ab" + kLoneLead},
                    StartCase{"LoneLeadByteAtTheEndCutOff", "ab" + kLoneLead, 2, "ab"}),
    [](const testing::TestParamInfo<StartCase> &info) { return info.param.name; });

}  // namespace
