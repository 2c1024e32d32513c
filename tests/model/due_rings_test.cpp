#include "due_rings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kMinute = 60'000;
// Some instant of a day, in milliseconds since the epoch: the rings' moments count from it.
constexpr std::int64_t kBase = 1'800'000'000'000;

std::int64_t At(std::int64_t minutes) { return kBase + minutes * kMinute; }

// Three reminders, their comments "a", "b", "c" (rows 1 to 3), each with a display time of its own.
Agenda ThreeReminders()
{
    ReminderTable table;
    table.setRowCount(4);
    const char *const comments[] = {"a", "b", "c"};
    const char *const durations[] = {"5\x95\x62", "\x81\x87", "10\x95\x62"};
    for (int row = 1; row <= 3; ++row) {
        table.setCell(row, ReminderTable::TimeCell, std::to_string(row));
        table.setCell(row, ReminderTable::CommentCell, comments[row - 1]);
        table.setCell(row, ReminderTable::DurationCell, durations[row - 1]);
    }
    Agenda agenda;
    agenda.setReminders(table, {8.5 / 24, 12.0 / 24, std::nullopt}, 0, OffsetDirection::Before);
    return agenda;
}

// Row `row`'s ring at minute `minute`, as the agenda owes it.
struct Owed {
    int row;
    std::int64_t minute;
};

// One accounting: what it owes, and the minute the clock was found set back to, if it was.
struct Batch {
    std::vector<Owed> owed;
    std::optional<std::int64_t> setBackTo = std::nullopt;
};

Agenda::Accounting AccountingOf(const Agenda &agenda, const Batch &batch)
{
    Agenda::Accounting accounting;
    for (const Owed &owed : batch.owed)
        accounting.owed.push_back(AgendaRing{agenda.rows().idAt(owed.row), {}, At(owed.minute), false, owed.row});
    if (batch.setBackTo) accounting.clockSetBackTo = At(*batch.setBackTo);
    return accounting;
}

struct QueueCase {
    const char *name;
    std::vector<Batch> batches;
    std::int64_t nowMs;     // when the pop-ups are asked for, after the last batch
    std::size_t stillOwed;  // stillOwedAt(now) before any is taken
    std::string rings;      // the comments of the pop-ups, in turn, until none is left
};

void PrintTo(const QueueCase &c, std::ostream *os) { *os << c.name; }

class DueRingsTest : public testing::TestWithParam<QueueCase> {};

TEST_P(DueRingsTest, RingsOldestFirstWithinTheLateLimit)
{
    const auto &c = GetParam();
    const Agenda agenda = ThreeReminders();
    DueRings due;
    for (const Batch &batch : c.batches) due.add(AccountingOf(agenda, batch), agenda, true);
    EXPECT_EQ(due.stillOwedAt(c.nowMs), c.stillOwed);
    std::string rings;
    while (const std::optional<DueRing> next = due.nextToRing(c.nowMs)) rings += next->comment;
    EXPECT_EQ(rings, c.rings);
    EXPECT_TRUE(due.empty());
    EXPECT_FALSE(due.nextToRing(c.nowMs));
}

constexpr std::int64_t kHour = 60;

INSTANTIATE_TEST_SUITE_P(
    Cases, DueRingsTest,
    testing::Values(
        QueueCase{"NothingDue", {}, At(0), 0, ""},
        QueueCase{"OneAccountingInItsOrder", {{{{1, 0}, {2, 5}, {3, 5}}}}, At(6), 3, "abc"},
        // Equal moments ring in the order they came: the agenda's row order, then later arrivals.
        QueueCase{"EqualMomentsInTheOrderTheyCame", {{{{2, 5}, {1, 5}}}, {{{3, 5}}}}, At(6), 3, "bac"},
        // A later accounting's ring takes its turn by its moment among those waiting.
        QueueCase{"LaterArrivalByItsMoment", {{{{1, 0}, {3, 20}}}, {{{2, 10}}}}, At(21), 3, "abc"},
        // The late limit: an hour old still rings, a millisecond more does not.
        QueueCase{"AnHourOldStillRings", {{{{1, 0}, {2, 30}}}}, At(kHour), 2, "ab"},
        QueueCase{"PastTheHourDropped", {{{{1, 0}, {2, 30}}}}, At(kHour) + 1, 1, "b"},
        QueueCase{"AllStale", {{{{1, 0}, {2, 1}}}}, At(3 * kHour), 0, ""},
        // A clock set back drops what was due after the instant it went back to; the
        // moments passed over come again with the accounting's own rings.
        QueueCase{"ClockSetBackDropsThoseAfterIt", {{{{1, 0}, {2, 10}, {3, 20}}}, {{{2, 10}}, 5}}, At(11), 2, "ab"},
        QueueCase{"ClockSetBackKeepsThoseAtIt", {{{{1, 0}, {2, 10}}}, {{}, 10}}, At(11), 2, "ab"}));

TEST(DueRing, CarriesWhatItsLoadShows)
{
    const Agenda loaded = ThreeReminders();
    DueRings due;
    due.add(AccountingOf(loaded, {{{1, 0}, {2, 1}, {3, 2}}}), loaded, true);
    const std::optional<DueRing> first = due.nextToRing(At(3));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->momentMs, At(0));
    EXPECT_EQ(first->reminder, loaded.rows().idAt(1));
    EXPECT_EQ(first->reminderTime, " 8\x8e\x9e"
                                   "30\x95\xaa");
    EXPECT_EQ(first->comment, "a");
    EXPECT_EQ(first->autoCloseSeconds, 5);
    EXPECT_TRUE(first->beep);
    const std::optional<DueRing> second = due.nextToRing(At(3));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->reminderTime, "12\x8e\x9e 0\x95\xaa");
    EXPECT_EQ(second->autoCloseSeconds, 0);
    // A row without a time shows none.
    const std::optional<DueRing> third = due.nextToRing(At(3));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->reminderTime, "");
    EXPECT_EQ(third->comment, "c");
    EXPECT_EQ(third->autoCloseSeconds, 10);
}

TEST(DueRing, OfARowNoLongerHeldIsItsMomentAndIdentityAlone)
{
    const Agenda agenda = ThreeReminders();
    const AgendaRing gone{agenda.rows().idAt(2), {}, At(7), false, 1};
    const DueRing ring = DueRing::of(agenda, true, gone);
    EXPECT_EQ(ring.momentMs, At(7));
    EXPECT_EQ(ring.reminder, agenda.rows().idAt(2));
    EXPECT_EQ(ring.comment, "");
    EXPECT_EQ(ring.reminderTime, "");
    EXPECT_FALSE(ring.beep);
}

}  // namespace
