#include "day_rules_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "date_text.h"
#include "day_rule_makers.h"
#include "file_error.h"
#include "scratch_folder.h"

namespace {

CalendarDate D(int year, int month, int day) { return CalendarDate::fromYmd(year, month, day); }

std::string Fixture(const std::string &name) { return ReadBytes(fs::path(BRANTEL_FIXTURES) / name); }

const Bytes kMeeting = "9:05,\x89\xEF\x8B\x63,10";  // 9:05,会議,10
const Bytes kLunch = "12:00,lunch break 100%#1,5";
const Bytes kBadBytes = "7:00,\x81\t,0";  // a lone lead byte and a tab in the comment

// Twins of one row, bytes that are no Shift-JIS, and the characters the format itself uses.
std::vector<RowRule> SampleRows()
{
    DayRule weekendSkipping = Weekly(0x60);
    weekendSkipping.setSkippedDay(D(2027, 1, 4));
    return {
        {kMeeting, Weekly(0x1F, true), "9:05,\xE4\xBC\x9A\xE8\xAD\xB0,10"},
        {kMeeting, DayRule(), "9:05,\xE4\xBC\x9A\xE8\xAD\xB0,10"},
        {kMeeting, Off(), ""},
        {kLunch, Dated(D(2027, 1, 15)), ""},
        {kBadBytes, weekendSkipping, ""},
        {"8:00,,1", DayRule(), "8:00,,1"},
    };
}

std::vector<Bytes> TextsOf(const std::vector<RowRule> &rows)
{
    std::vector<Bytes> texts;
    for (const RowRule &row : rows) texts.push_back(row.rowText);
    return texts;
}

TEST(DayRulesFile, WritesTheRowsWithARuleAsTheFixtureShows)
{
    const std::optional<std::string> text = writeDayRules(SampleRows(), DayRulesReading{});
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, Fixture("day_rules_written_by_the_program.txt"));
}

// What was written reads back to each row's rule, twins by their order.
TEST(DayRulesFile, RoundTrip)
{
    const std::vector<RowRule> rows = SampleRows();
    const DayRulesReading reading = readDayRules(*writeDayRules(rows, DayRulesReading{}));
    EXPECT_TRUE(reading.unreadable.empty());
    EXPECT_TRUE(reading.kept.empty());
    EXPECT_FALSE(reading.foreign.has_value());
    const std::vector<DayRule> rules = rulesForRows(reading, TextsOf(rows));
    ASSERT_EQ(rules.size(), rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) EXPECT_EQ(rules[row], rows[row].rule) << "row " << row;
}

struct MatchCase {
    const char *name;
    std::vector<Bytes> rowTexts;
    std::vector<bool> off;  // which rows get the "off" rule
};

// The file names the meeting's first and third twin; the rows then found are matched by text
// and place among their twins, whatever else moved around them.
TEST(DayRulesFile, RowsFindTheirRulesByTextAndPlaceAmongTwins)
{
    const DayRulesReading reading = readDayRules(std::string(kDayRulesVersionLine) +
                                                 "\n9:05,%89%EF%8Bc,10 1 off\n9:05,%89%EF%8Bc,10 3 off\n");
    const MatchCase cases[] = {
        {"as written", {kMeeting, kMeeting, kMeeting}, {true, false, true}},
        {"other rows between",
         {"1:00,a,1", kMeeting, "2:00,b,1", kMeeting, kMeeting},
         {false, true, false, false, true}},
        {"a twin fewer", {kMeeting, kMeeting}, {true, false}},
        {"no twin left", {"1:00,a,1"}, {false}},
        {"a changed row has no rule", {"9:05,\x89\xEF\x8B\x63,11", kMeeting}, {false, true}},
    };
    for (const MatchCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<DayRule> rules = rulesForRows(reading, c.rowTexts);
        ASSERT_EQ(rules.size(), c.off.size());
        for (std::size_t row = 0; row < rules.size(); ++row)
            EXPECT_EQ(rules[row], c.off[row] ? Off() : DayRule()) << "row " << row;
    }
}

TEST(DayRulesFile, NoFileWhileNoRowHasARule)
{
    EXPECT_EQ(writeDayRules({}, DayRulesReading{}), std::nullopt);
    EXPECT_EQ(writeDayRules({{kMeeting, DayRule(), "x"}, {kLunch, DayRule(), ""}}, DayRulesReading{}), std::nullopt);
    // A rule whose row is gone leaves nothing behind.
    const DayRulesReading reading = readDayRules(std::string(kDayRulesVersionLine) + "\n9:05,%89%EF%8Bc,10 1 off\n");
    ASSERT_EQ(reading.rules.size(), 1u);
    EXPECT_EQ(writeDayRules({{kLunch, DayRule(), ""}}, reading), std::nullopt);
    // A file of comments only, or empty, reads as no rules and is no foreign file.
    const DayRulesReading comments = readDayRules("# a note\n\n");
    EXPECT_FALSE(comments.foreign.has_value());
    EXPECT_TRUE(comments.unreadable.empty());
    EXPECT_EQ(writeDayRules({}, comments), std::string(kDayRulesVersionLine) + "\n# a note\n");
    EXPECT_FALSE(readDayRules("").foreign.has_value());
}

// Every line the reader cannot take is told by its number and written back as it was after the
// rule lines; the user's comments stay, blank lines go, and each readable rule still counts.
TEST(DayRulesFile, HostileLinesAreToldAndKept)
{
    const DayRulesReading reading = readDayRules(Fixture("day_rules_hostile_lines.txt"));
    const std::vector<UnreadableLine> expected = {
        {4, "9:05,%89%EF%8Bc,10 1 off"},                       // the same row a second time
        {5, "9:05,%89%ef%8Bc,10 2 off"},                       // lower-case hex
        {6, "10:00,x,5 1 days=mon,funday"},                    // no such weekday
        {7, "10:00,x,5 1 date=2027-02-30"},                    // no such date
        {8, "10:00,x,5 0 off"},                                // no place 0 among twins
        {9, "10:00,x,5 1"},                                    // says nothing
        {11, "11:00,y,5 1 off off"},                           // a field twice
        {13, "12:00,z,5 1 skip=2027-01-04 colour=red"},        // an unknown field
        {14, "10:00,x,5 2 days=mon,tue,wed,thu,fri,sat,sun"},  // every day, which needs no line
        {15, "10:00,%78,5 1 off"},                             // "x" written as "%78": a row has one spelling only
    };
    EXPECT_EQ(reading.unreadable, expected);
    ASSERT_EQ(reading.rules.size(), 2u);
    const std::vector<DayRule> rules = rulesForRows(reading, {kMeeting, "11:00,y,5", "12:00,z,5"});
    EXPECT_EQ(rules[0], Weekly(0x1F, true));
    EXPECT_EQ(rules[1], Weekly(0x60));
    EXPECT_EQ(rules[2], DayRule());

    const std::vector<RowRule> rows = {{kMeeting, rules[0], ""}, {"11:00,y,5", Off(), ""}};
    std::string written = std::string(kDayRulesVersionLine) + "\n" +
                          "9:05,%89%EF%8Bc,10 1 days=mon,tue,wed,thu,fri holidays=rest\n"
                          "11:00,y,5 1 off\n"
                          "# \xE8\x87\xAA\xE5\x88\x86\xE3\x81\xAE\xE4\xBC\x91\xE3\x81\xBF\xE3\x81\xAE\xE6\xB1\xBA\xE3"
                          "\x81\xBE\xE3\x82\x8A (my own note)\r\n";
    // Kept with the CR of the file's CR LF, as they were.
    for (const UnreadableLine &line : expected) written += line.text + "\r\n";
    EXPECT_EQ(writeDayRules(rows, reading), written);
    // Read again, the kept lines are the same lines, told again.
    const DayRulesReading again = readDayRules(written);
    ASSERT_EQ(again.unreadable.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(again.unreadable[i].text, expected[i].text);
    // Kept lines alone still need the file.
    EXPECT_TRUE(writeDayRules({}, reading).has_value());
}

struct ForeignCase {
    const char *name;
    std::string text;
    int toldLine;
};

TEST(DayRulesFile, AForeignFileIsNotReadAndNotWrittenOver)
{
    const ForeignCase cases[] = {
        {"a later version", "brantel-day-rules 2\n9:05,%89%EF%8Bc,10 1 off\n", 1},
        {"no version line", "# rules\n9:05,%89%EF%8Bc,10 1 off\n", 2},
        {"a version line with more after it", "brantel-day-rules 1 extra\n", 1},
        {"something else entirely", std::string("\x00\xFF\xFE garbage", 12), 1},
    };
    for (const ForeignCase &c : cases) {
        SCOPED_TRACE(c.name);
        const DayRulesReading reading = readDayRules(c.text);
        EXPECT_TRUE(reading.rules.empty());
        ASSERT_EQ(reading.unreadable.size(), 1u);
        EXPECT_EQ(reading.unreadable[0].number, c.toldLine);
        EXPECT_EQ(writeDayRules({{kMeeting, Off(), ""}}, reading), c.text);
    }
}

TEST(DayRulesFile, LineEndsAndByteOrderMark)
{
    const DayRulesReading reading = readDayRules("\xEF\xBB\xBF" + std::string(kDayRulesVersionLine) +
                                                 "\r\n8:00,,1 1 off # 8:00,,1\r\n8:00,,1 2\toff");
    EXPECT_TRUE(reading.unreadable.empty());
    const std::vector<DayRule> rules = rulesForRows(reading, {"8:00,,1", "8:00,,1"});
    EXPECT_EQ(rules[0], Off());
    EXPECT_EQ(rules[1], Off());
    // A label cannot break its line.
    const std::string written = *writeDayRules({{"8:00,,1", Off(), "two\nlines\r"}}, DayRulesReading{});
    EXPECT_EQ(written, std::string(kDayRulesVersionLine) + "\n8:00,,1 1 off # two lines \n");
}

class DayRulesDiskTest : public ScratchFolderTest {
protected:
    fs::path rulesFile() const { return folder_ / kDayRulesFileName; }
};

TEST_F(DayRulesDiskTest, SavedAndLoadedBesideTimerIni)
{
    EXPECT_TRUE(loadDayRulesFile(rulesFile().string()).rules.empty());
    saveDayRulesFile(rulesFile().string(), {{kMeeting, DayRule(), ""}}, DayRulesReading{});
    EXPECT_EQ(Entries(folder_), std::set<std::string>{}) << "a file with no rule in it";

    saveDayRulesFile(rulesFile().string(), SampleRows(), DayRulesReading{});
    EXPECT_EQ(ReadBytes(rulesFile()), Fixture("day_rules_written_by_the_program.txt"));
    const DayRulesReading reading = loadDayRulesFile(rulesFile().string());
    EXPECT_EQ(rulesForRows(reading, TextsOf(SampleRows()))[2], Off());

    // Once no row has a rule the file goes, so that its rules do not come back.
    saveDayRulesFile(rulesFile().string(), {{kMeeting, DayRule(), ""}}, reading);
    EXPECT_EQ(Entries(folder_), std::set<std::string>{});
}

TEST_F(DayRulesDiskTest, AForeignFileStaysAsItWas)
{
    WriteBytes(rulesFile(), "brantel-day-rules 9\nwhatever\n");
    struct stat before {};
    ASSERT_EQ(::stat(rulesFile().c_str(), &before), 0);
    const DayRulesReading reading = loadDayRulesFile(rulesFile().string());
    saveDayRulesFile(rulesFile().string(), {{kMeeting, Off(), ""}}, reading);
    saveDayRulesFile(rulesFile().string(), {}, reading);
    EXPECT_EQ(ReadBytes(rulesFile()), "brantel-day-rules 9\nwhatever\n");
    // Not even written again with the same bytes: a replacement would be a new file.
    struct stat after {};
    ASSERT_EQ(::stat(rulesFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(DayRulesDiskTest, AFailedSaveLeavesTheOldFileWhole)
{
    const std::string old = std::string(kDayRulesVersionLine) + "\n8:00,,1 1 off\n";
    WriteBytes(rulesFile(), old);
    if (const std::string reason = makeImmutable(rulesFile()); !reason.empty()) GTEST_SKIP() << reason;
    for (const std::vector<RowRule> &rows : {SampleRows(), std::vector<RowRule>{}}) {
        try {
            saveDayRulesFile(rulesFile().string(), rows, DayRulesReading{});
            ADD_FAILURE() << "no failure reported for " << rows.size() << " rows";
        } catch (const FileError &error) {
            EXPECT_NE(error.code(), 0);
        }
        EXPECT_EQ(ReadBytes(rulesFile()), old);
        EXPECT_EQ(Entries(folder_), std::set<std::string>{kDayRulesFileName});
    }
}

TEST(DayRulesFile, AReadErrorPartWayFailsTheWholeLoad)
{
    // A regular file whose first read fails (EIO): a part taken for the whole would be written
    // back at the next save without the rest.
    try {
        loadDayRulesFile("/proc/self/mem");
        ADD_FAILURE() << "no failure reported";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), 103);
    }
}

TEST_F(DayRulesDiskTest, AFolderInItsPlaceIsAFailure)
{
    fs::create_directory(rulesFile());
    try {
        loadDayRulesFile(rulesFile().string());
        ADD_FAILURE() << "a folder was read";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), 103);
    }
}

}  // namespace
