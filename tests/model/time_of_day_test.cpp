/*
 * Checks how a typed text becomes a time of day, held as a fraction of a day and compared here
 * mostly in whole milliseconds. The accept and reject tables use a locale whose Shift-JIS
 * designators are set from the start, and each rejected text must fail through both tryParseTime
 * and parseTime. Later tests supply the designators through a callback instead, count its runs and
 * compare its readings with those of the first locale. The rest covers letter folding in
 * double-byte text and other separators.
 */
#include "time_of_day.h"

#include <gtest/gtest.h>

namespace {

// The Japanese locale's designators, as Shift-JIS bytes.
const Bytes kGozen = "\x8C\xDF\x91\x4F";  // 午前
const Bytes kGogo = "\x8C\xDF\x8C\xE3";   // 午後

// Only the designators are set; the separators stay at the defaults, which the cases below expect
// to be ":" and ".". AM and PM must still be understood beside the Japanese designators.
TimeLocale JapaneseLocale()
{
    TimeLocale locale;
    locale.morningDesignator = kGozen;
    locale.afternoonDesignator = kGogo;
    return locale;
}

// The 60LL makes the sum 64 bits wide from the start. Ms(9, 5) is (9 * 60 + 5) * 60 * 1000 =
// 32'700'000.
std::int64_t Ms(int h, int m, int s = 0, int ms = 0) { return ((h * 60LL + m) * 60 + s) * 1000 + ms; }

struct AcceptedCase {
    Bytes text;
    std::int64_t milliseconds;
};

class ParseTimeAccepts : public testing::TestWithParam<AcceptedCase> {};

TEST_P(ParseTimeAccepts, GivesTheTimeOfDay)
{
    const auto &c = GetParam();
    const TimeOfDay time = parseTime(c.text, JapaneseLocale());
    EXPECT_EQ(timeOfDayToMilliseconds(time), c.milliseconds) << c.text;
    // The raw fraction is checked as well, since the conversion to milliseconds could hide a small
    // error: 12:00 must be 0.5.
    EXPECT_DOUBLE_EQ(time, static_cast<double>(c.milliseconds) / kMillisecondsPerDay);
}

// A number alone is the hour, and a designator may stand before or after the time. With a
// designator 12 is the first hour of its half: 12:00 AM is 0:00 and 12:00 PM stays 12:00.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTimeAccepts,
    testing::Values(AcceptedCase{"12:00", Ms(12, 0)}, AcceptedCase{"9:5", Ms(9, 5)}, AcceptedCase{"12", Ms(12, 0)},
                    AcceptedCase{" 12 : 00 ", Ms(12, 0)}, AcceptedCase{"23:59:59", Ms(23, 59, 59)},
                    AcceptedCase{"12:00:30.5", Ms(12, 0, 30, 5)} /* milliseconds, not a fraction */,
                    AcceptedCase{"3:00PM", Ms(15, 0)}, AcceptedCase{"PM 3:00", Ms(15, 0)},
                    AcceptedCase{"pm 9:05", Ms(21, 5)}, AcceptedCase{"12:00 AM", Ms(0, 0)},
                    AcceptedCase{"12:00 PM", Ms(12, 0)}, AcceptedCase{"0009:05", Ms(9, 5)},
                    AcceptedCase{kGogo + "3:00", Ms(15, 0)}, AcceptedCase{"11:30" + kGozen, Ms(11, 30)},
                    AcceptedCase{"0:00", 0}));

class ParseTimeRejects : public testing::TestWithParam<Bytes> {};

TEST_P(ParseTimeRejects, FailsWithTheConversionError)
{
    const Bytes &text = GetParam();
    EXPECT_FALSE(tryParseTime(text, JapaneseLocale()).has_value()) << text;
    try {
        parseTime(text, JapaneseLocale());
        ADD_FAILURE() << "accepted " << text;
    } catch (const ConversionError &error) {
        // The error carries the text exactly as typed, and the message quotes it unchanged.
        EXPECT_EQ(error.text(), text);
        // "'%s' は時刻ではありません"
        EXPECT_EQ(error.message(),
                  "'" + text + "' \x82\xCD\x8E\x9E\x8D\x8F\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1");
    }
}

// Several texts sit just past a limit: hour 24, minute or second 60, millisecond 1000. With a
// designator the hour must be 1 to 12, so 0:00 AM and 13:00 PM fail too.
INSTANTIATE_TEST_SUITE_P(Texts, ParseTimeRejects,
                         testing::Values("", "12:", "24:00", "12:60", "0:00 AM", "13:00 PM", "12.30", "12:00x", "12345",
                                         "12:00:60", "12:00:00.1000", "AM", "\x82\x50\x82\x51:00" /* full-width 12 */,
                                         "12-00", "12:00 AM PM", "12:00 " + kGozen + " x"));

TEST(parseTime, DesignatorsFoldOnlySingleByteLetters)
{
    // The second byte of 午前 is 0x4F ('O'): a designator of "o" must not match half of it.
    TimeLocale locale;
    locale.morningDesignator = "\x8C\x6F";  // a double-byte character whose second byte is 'o'
    // The two characters differ only in the second byte, 0x4F against 0x6F, just as 'O' differs
    // from 'o'. Folding byte by byte would make them equal.
    EXPECT_FALSE(tryParseTime("\x8C\x4F 9:00", locale).has_value());
    // The exact character does match, so the refusal above is due to the designator and not to the
    // rest of the text.
    EXPECT_TRUE(tryParseTime("\x8C\x6F 9:00", locale).has_value());
}

TEST(parseTime, MakesLateDesignatorsOnlyForATextBeyondAscii)
{
    int made = 0;
    TimeLocale locale;
    locale.lateDesignators = std::make_shared<LateDesignators>([&made] {
        ++made;
        return LateDesignators::Designators{kGozen, kGogo};
    });
    // A text that fails, such as "12:", must not run the callback either.
    for (const Bytes text : {"9:05", "9:05 pm", "AM 11:30", "12:"}) tryParseTime(text, locale);
    EXPECT_EQ(timeOfDayToMilliseconds(parseTime("PM 9:05", locale)), Ms(21, 5));
    EXPECT_EQ(made, 0);

    // Copied before the callback has run: both locales share one LateDesignators, so whichever
    // needs it first makes the designators for both, and the count ends at 1.
    const TimeLocale copy = locale;
    EXPECT_EQ(timeOfDayToMilliseconds(parseTime(kGogo + " 9:05", locale)), Ms(21, 5));
    EXPECT_EQ(timeOfDayToMilliseconds(parseTime("11:30" + kGozen, copy)), Ms(11, 30));
    EXPECT_EQ(timeOfDayToMilliseconds(parseTime(kGogo + " 9:05 ", copy)), Ms(21, 5));
    EXPECT_FALSE(tryParseTime(kGozen + " 13:00", copy).has_value());
    EXPECT_EQ(made, 1);
}

TEST(parseTime, LateDesignatorsReadEveryTextAsDesignatorsGivenAtOnce)
{
    TimeLocale late;
    late.lateDesignators = std::make_shared<LateDesignators>([] {
        return LateDesignators::Designators{kGozen, kGogo};
    });
    const Bytes texts[] = {"12:00",
                           "3:00PM",
                           "pm 9:05",
                           "0:00 AM",
                           "AM",
                           "12:00 AM PM",
                           kGogo + "3:00",
                           "11:30" + kGozen,
                           kGogo + " 12:00",
                           kGozen + " 12:30",
                           kGozen + " 13:00",
                           kGozen,
                           "12:00 " + kGozen + " x",
                           kGogo + "PM 3:00",
                           "PM " + kGogo + " 3:00",
                           "3:00 PM" + kGogo,
                           "\x8C\xDF 9:00" /* half of 午前 */,
                           "\x82\x50\x82\x51:00" /* full-width 12 */};
    // Compares the optionals themselves, so a text must be refused by both locales or give exactly
    // the same fraction in both.
    for (const Bytes &text : texts) EXPECT_EQ(tryParseTime(text, late), tryParseTime(text, JapaneseLocale())) << text;
}

TEST(parseTime, UsesTheLocaleSeparators)
{
    TimeLocale locale;
    locale.timeSeparator = ".";
    locale.decimalSeparator = ",";
    // The result is (545 * 60 + 30) * 1000 + 250 = 32'730'250 ms. The next check shows that ":" is
    // no longer accepted once the locale has another separator.
    EXPECT_EQ(timeOfDayToMilliseconds(parseTime("9.05.30,250", locale)), Ms(9, 5, 30, 250));
    EXPECT_FALSE(tryParseTime("9:05", locale).has_value());
}

}  // namespace
