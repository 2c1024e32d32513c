/*
 * Reads days off from texts and files, then asks the resulting set about single dates on both
 * sides of each boundary. A reading has two halves, the days off and the lines that could not be
 * read, and the tests check both, since a bad line must not cost the good ones around it. The file
 * tests add what only a path can bring: no file at all, or a folder in its place.
 */
#include "days_off.h"

#include "date_text.h"

#include <gtest/gtest.h>

#include "file_error.h"
#include "scratch_folder.h"

namespace {

CalendarDate D(int year, int month, int day) { return CalendarDate::fromYmd(year, month, day); }

// One question to the set and its expected answer; the false probes matter as much as the true
// ones, as they catch a span that reaches too far.
struct Probe {
    CalendarDate date;
    bool off;
};

struct DaysOffCase {
    const char *name;
    std::string text;
    std::vector<Probe> probes;
};

// A form without a year counts in each year probed, one with a year only in its own. A yearly span
// may end earlier in the calendar than it starts and then runs over the new year: 12-29..01-03
// holds 12-31 and 01-01 but not 01-04. The overlapping spans include a short one inside a long
// one, 05-10..05-12 within 05-01..05-20, so 05-15 is found only if the short span does not cut off
// the long one.
const DaysOffCase kCases[] = {
    {"one date", "2027-12-29\n", {{D(2027, 12, 29), true}, {D(2028, 12, 29), false}, {D(2027, 12, 28), false}}},
    {"yearly date", "12-29\n", {{D(2027, 12, 29), true}, {D(2099, 12, 29), true}, {D(2027, 12, 30), false}}},
    {"yearly span across the new year",
     "12-29..01-03\n",
     {{D(2027, 12, 28), false},
      {D(2027, 12, 29), true},
      {D(2027, 12, 31), true},
      {D(2028, 1, 1), true},
      {D(2028, 1, 3), true},
      {D(2028, 1, 4), false},
      {D(2028, 6, 1), false}}},
    {"yearly span within a year over February 29th",
     "02-28..03-01",
     {{D(2028, 2, 28), true},
      {D(2028, 2, 29), true},
      {D(2027, 3, 1), true},
      {D(2027, 3, 2), false},
      {D(2027, 2, 27), false}}},
    {"February 29th only in leap years",
     "02-29",
     {{D(2028, 2, 29), true}, {D(2027, 2, 28), false}, {D(2027, 3, 1), false}}},
    {"dated span, both ends included",
     "  2027-08-10 .. 2027-08-16  \n",
     {{D(2027, 8, 9), false},
      {D(2027, 8, 10), true},
      {D(2027, 8, 16), true},
      {D(2027, 8, 17), false},
      {D(2028, 8, 12), false}}},
    // Spans given out of order and overlapping are searched as one.
    {"overlapping spans",
     "2027-05-01..2027-05-20\n2027-04-01..2027-04-02\n2027-05-10..2027-05-12\n2027-05-21..2027-05-22\n2027-04-28..2027-"
     "05-03\n",
     {{D(2027, 4, 2), true},
      {D(2027, 4, 3), false},
      {D(2027, 4, 28), true},
      {D(2027, 5, 15), true},
      {D(2027, 5, 22), true},
      {D(2027, 5, 23), false}}},
    {"comments, blank lines, tabs and CR LF",
     "# 会社の休み\r\n\r\n\t2027-12-30\t# 年末\r\n   \r\n#2027-12-31\r\n",
     {{D(2027, 12, 30), true}, {D(2027, 12, 31), false}}},
    {"last line without a line end", "2027-01-04\n2027-01-05", {{D(2027, 1, 4), true}, {D(2027, 1, 5), true}}},
    {"a byte order mark before the first entry",
     "\xEF\xBB\xBF"
     "2027-01-04\n",
     {{D(2027, 1, 4), true}}},
    {"nothing", "", {{D(2027, 1, 1), false}}},
};

TEST(DaysOff, ReadsEachForm)
{
    for (const DaysOffCase &c : kCases) {
        SCOPED_TRACE(c.name);
        const DaysOffReading reading = readDaysOff(c.text);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(reading.unreadable.empty()) << reading.unreadable.front().number;
        for (const Probe &probe : c.probes)
            EXPECT_EQ(reading.daysOff.contains(probe.date), probe.off) << isoDateText(probe.date);
    }
}

// Every line that is none of the forms is listed with its number and bytes; the lines around it
// still count.
TEST(DaysOff, UnreadableLinesAreListedAndTheRestCounts)
{
    // Lines are counted from 1, good ones included, so the first bad line is number 2. The good
    // entries stand first and last, which shows that reading goes on past every bad line.
    const std::string text = "2027-12-29\n"
                             "2027-02-30\n"                  // 2: no such day
                             "2027-1-05\n"                   // 3: one digit of the month
                             "13-01\n"                       // 4: no such month
                             "2027-12-31..2027-12-30\n"      // 5: a span that ends before it starts
                             "2027-12-30..01-03\n"           // 6: a dated start and a yearly end
                             "12-30 12-31\n"                 // 7: two entries on one line
                             "\xe5\x85\x83\xe6\x97\xa5\r\n"  // 8: a name, not a date
                             "2027-12-28..\n"                // 9: a span without its end
                             "01-02\n";
    const DaysOffReading reading = readDaysOff(text);
    const std::vector<UnreadableLine> expected = {
        {2, "2027-02-30"},
        {3, "2027-1-05"},
        {4, "13-01"},
        {5, "2027-12-31..2027-12-30"},
        {6, "2027-12-30..01-03"},
        {7, "12-30 12-31"},
        {8, "\xe5\x85\x83\xe6\x97\xa5"},
        {9, "2027-12-28.."},
    };
    EXPECT_EQ(reading.unreadable, expected);
    EXPECT_TRUE(reading.daysOff.contains(D(2027, 12, 29)));
    // The yearly 01-02 comes after all the bad lines and still counts in 2030.
    EXPECT_TRUE(reading.daysOff.contains(D(2030, 1, 2)));
    EXPECT_FALSE(reading.daysOff.contains(D(2027, 12, 30)));
    EXPECT_FALSE(reading.daysOff.contains(D(2027, 12, 31)));
    EXPECT_FALSE(reading.daysOff.empty());
    // A comment is neither an entry nor an unreadable line, so such a text yields an empty set.
    EXPECT_TRUE(readDaysOff("# only a comment\n").daysOff.empty());
}

class DaysOffFileTest : public ScratchFolderTest {};

TEST_F(DaysOffFileTest, AFileAsAUserWritesIt)
{
    const DaysOffReading reading = loadDaysOffFile(std::string(BRANTEL_FIXTURES) + "/days_off_company_crlf_bom.txt");
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(reading.unreadable.size(), 1u);
    EXPECT_EQ(reading.unreadable[0], (UnreadableLine{5, "2027/05/06"}));
    EXPECT_TRUE(reading.daysOff.contains(D(2027, 12, 31)));
    EXPECT_TRUE(reading.daysOff.contains(D(2027, 8, 16)));
    EXPECT_TRUE(reading.daysOff.contains(D(2031, 5, 1)));
    // The line with slashes was refused, so its date must not have become a day off.
    EXPECT_FALSE(reading.daysOff.contains(D(2027, 5, 6)));
}

// A missing file is an ordinary state and reads as an empty set with nothing to report. A folder
// at the path must throw instead, or a failed read would pass for a list without entries.
TEST_F(DaysOffFileTest, NoFileIsNoDayOffAndAFolderIsAFailure)
{
    const DaysOffReading missing = loadDaysOffFile((folder_ / kDaysOffFileName).string());
    EXPECT_TRUE(missing.daysOff.empty());
    EXPECT_TRUE(missing.unreadable.empty());
    fs::create_directory(folder_ / "folder");
    try {
        loadDaysOffFile((folder_ / "folder").string());
        // Reached only if the load returns without throwing; without it the test would pass on
        // silence.
        ADD_FAILURE() << "a folder was read";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), 103);
    }
}

}  // namespace
