#include "snooze_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The reminder as the test knows it: a name to tell the snoozes apart.
using Queue = SnoozeQueue<std::string>;

std::vector<std::string> Names(const std::vector<Queue::Snoozed> &snoozed)
{
    std::vector<std::string> names;
    for (const Queue::Snoozed &s : snoozed) names.push_back(s.reminder);
    return names;
}

TEST(SnoozeQueueTest, EachSnoozeRingsOnceInTheOrderOfItsMoment)
{
    Queue queue;
    queue.snooze(3000, "9:00", "c", "c");
    queue.snooze(1000, "9:00", "a", "a");
    queue.snooze(2000, "9:00", "b", "b");
    queue.snooze(1000, "9:00", "a2", "a2");  // the same moment: after the one made first
    EXPECT_EQ(queue.nextDueMs(), 1000);
    ASSERT_NE(queue.next(), nullptr);
    EXPECT_EQ(queue.next()->reminder, "a");

    EXPECT_EQ(Names(queue.takeDue(999)), std::vector<std::string>{});
    EXPECT_EQ(Names(queue.takeDue(2000)), (std::vector<std::string>{"a", "a2", "b"}));
    // Taken once, gone: the same span finds nothing again.
    EXPECT_EQ(Names(queue.takeDue(2000)), std::vector<std::string>{});
    EXPECT_EQ(queue.nextDueMs(), 3000);
    EXPECT_EQ(Names(queue.takeDue(10'000)), std::vector<std::string>{"c"});
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.nextDueMs(), std::nullopt);
    EXPECT_EQ(queue.next(), nullptr);
}

struct KeepCase {
    const char *name;
    Bytes timeCell;
    Bytes comment;
    bool kept;
};

void PrintTo(const KeepCase &c, std::ostream *os) { *os << c.name; }

class SnoozeKeepTest : public testing::TestWithParam<KeepCase> {};

// After an Apply the table holds 8:30 "会議" and 9:05 without a comment, in any order.
TEST_P(SnoozeKeepTest, ApplyKeepsASnoozeWhoseTimeAndCommentAreStillInTheTable)
{
    ReminderTable table;
    table.setRowCount(4);
    table.setRowText(1, "9:05,,60\x95\x62");
    table.setRowText(2, "8:30,\x89\xEF\x8B\x63,\x81\x87");
    table.setRowText(3, "10:00,other,60\x95\x62");
    const KeepCase &c = GetParam();
    Queue queue;
    queue.snooze(1000, c.timeCell, c.comment, c.name);
    queue.keepThoseIn(table);
    EXPECT_EQ(queue.size(), c.kept ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SnoozeKeepTest,
    testing::Values(KeepCase{"SameTimeAndComment", "8:30", "\x89\xEF\x8B\x63", true},
                    KeepCase{"SameTimeNoComment", "9:05", "", true},
                    KeepCase{"CommentChanged", "8:30", "\x89\xEF", false},
                    KeepCase{"TimeChanged", "8:31", "\x89\xEF\x8B\x63", false},
                    // The time as typed is the reminder's: the same moment written otherwise is another row.
                    KeepCase{"TimeWrittenOtherwise", "08:30", "\x89\xEF\x8B\x63", false},
                    // Time and comment must be those of one row, not of two.
                    KeepCase{"TimeOfOneRowCommentOfAnother", "9:05", "other", false}),
    [](const testing::TestParamInfo<KeepCase> &info) { return info.param.name; });

TEST(SnoozeQueueTest, ApplyKeepsTheOthersInOrder)
{
    ReminderTable table;
    table.setRowText(1, "8:30,a,60\x95\x62");
    Queue queue;
    queue.snooze(1000, "8:30", "a", "first");
    queue.snooze(2000, "8:30", "gone", "dropped");
    queue.snooze(3000, "8:30", "a", "second");
    queue.keepThoseIn(table);
    EXPECT_EQ(Names(queue.takeDue(10'000)), (std::vector<std::string>{"first", "second"}));
}

}  // namespace
