/*
 * Follows the comment history through one use of its dialog: openCommentList makes the offered
 * list, deleteCommentEntry takes entries out of it, and closeCommentList writes the list back and
 * returns the chosen comment. The history is a vector with a separate count, and it is the count
 * that decides how many entries are offered. The first tests look at opening and deleting alone.
 * The table at the end runs all three calls in that order and checks the comment, the history and
 * the count they leave.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comment_history.h"

namespace {

// References, so the expectations follow whatever text the defaults hold.
const Bytes &kTrain = kDefaultComments[0];
const Bytes &kLastTrain = kDefaultComments[1];

// Numbered(3) gives c0, c1, c2. The entries all differ, so a lost or moved one is noticed.
std::vector<Bytes> Numbered(int count)
{
    std::vector<Bytes> entries;
    for (int i = 0; i < count; ++i) entries.push_back("c" + std::to_string(i));
    return entries;
}

TEST(openCommentList, OffersTheDefaultsForAnEmptyHistoryAndCountsThemAtOnce)
{
    // With a count of 0 the "stale" entry is not offered, although the vector holds it. The count
    // is passed by reference and is 2 as soon as the list opens, before the dialog is closed.
    std::int32_t count = 0;
    const CommentList list = openCommentList({"stale"}, count);
    EXPECT_EQ(list.entries, (std::vector<Bytes>{kTrain, kLastTrain}));
    EXPECT_EQ(list.itemCount, 2);
    EXPECT_EQ(count, 2);
}

TEST(openCommentList, OffersTheHistoryEntriesInOrder)
{
    // The count ends the list after two entries, so "unused" stays out.
    std::int32_t count = 2;
    const CommentList list = openCommentList({"b", "a", "unused"}, count);
    EXPECT_EQ(list.entries, (std::vector<Bytes>{"b", "a"}));
    EXPECT_EQ(list.itemCount, 2);
    EXPECT_EQ(count, 2);
}

TEST(openCommentList, OffersNothingForANegativeCount)
{
    // The negative number passes through opening unchanged; closeCommentList is what brings it
    // back to a real size.
    std::int32_t count = -3;
    const CommentList list = openCommentList({"a"}, count);
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.itemCount, -3);
    EXPECT_EQ(count, -3);
}

TEST(openCommentList, OffersEmptyEntriesWhereTheCountRunsPastTheHistory)
{
    // Two entries are missing from the vector, and empty ones fill their places so that the list
    // has as many as the count says.
    std::int32_t count = 3;
    const CommentList list = openCommentList({"a"}, count);
    EXPECT_EQ(list.entries, (std::vector<Bytes>{"a", "", ""}));
}

TEST(deleteCommentEntry, RemovesOneEntryAndLowersTheCount)
{
    CommentList list{{"a", "b", "c"}, 3};
    deleteCommentEntry(list, 1);
    EXPECT_EQ(list.entries, (std::vector<Bytes>{"a", "c"}));
    EXPECT_EQ(list.itemCount, 2);
    // Two entries are left, so index 2 lies just past the end and the call must change nothing.
    deleteCommentEntry(list, 2);
    EXPECT_EQ(list.entries, (std::vector<Bytes>{"a", "c"}));
    EXPECT_EQ(list.itemCount, 2);
}

// One add, from the history as loaded through the dialog's deletions to the history it leaves.
struct AddCase {
    const char *name;
    std::vector<Bytes> history;
    std::int32_t historyCount;
    // Each index refers to the list as the deletions before it left it: {1, 2} on a, b, c, d
    // removes b, then d, and leaves a, c.
    std::vector<std::size_t> deletions;  // list indices, deleted in this order
    // False stands for cancel, which drops the comment but keeps the deletions.
    bool accepted;
    // First the index of a picked entry, if any, then the text of the field. A picked entry wins
    // over the text.
    CommentChoice choice;
    // std::nullopt means no comment was given, which differs from an empty comment taken from a
    // picked empty entry.
    std::optional<Bytes> expectedComment;
    std::vector<Bytes> expectedHistory;
};

std::vector<AddCase> AddCases()
{
    std::vector<Bytes> fifty = Numbered(50);
    // c1 to c49 and then the new comment, again fifty: the oldest entry stands at the front and is
    // the one to go.
    std::vector<Bytes> fiftyShifted(fifty.begin() + 1, fifty.end());
    fiftyShifted.push_back("new");
    std::vector<Bytes> sixty = Numbered(60);
    std::vector<Bytes> firstFifty(sixty.begin(), sixty.begin() + 50);
    // The sixty are first cut to c0 to c49, and then c0 gives way, so c1 to c49 remain before the
    // new one. Adding before the cut would lose the new comment.
    std::vector<Bytes> firstFiftyShifted(sixty.begin() + 1, sixty.begin() + 50);
    firstFiftyShifted.push_back("new");

    // A comment already in the history is neither added nor moved, so typing c49 into a full
    // history costs no entry. The comparison is by exact bytes.
    return {
        {"cancel keeps the offered defaults", {}, 0, {}, false, {{}, "typed"}, std::nullopt, {kTrain, kLastTrain}},
        {"a new comment follows the defaults", {}, 0, {}, true, {{}, "new"}, "new", {kTrain, kLastTrain, "new"}},
        {"a comment equal to the first entry is not added again", {"a", "b"}, 2, {}, true, {{}, "a"}, "a", {"a", "b"}},
        {"the comparison counts letter case", {"abc"}, 1, {}, true, {{}, "ABC"}, "ABC", {"abc", "ABC"}},
        {"the placeholder is no comment", {"a"}, 1, {}, true, {{}, kCommentPlaceholder}, std::nullopt, {"a"}},
        {"an emptied field is no comment", {"a"}, 1, {}, true, {{}, ""}, std::nullopt, {"a"}},
        {"no comment still keeps deletions", {"a", "b"}, 2, {0}, true, {{}, ""}, std::nullopt, {"b"}},
        {"a picked entry is used unchanged", {"a", "b\xFD"}, 2, {}, true, {1, "ignored"}, "b\xFD", {"a", "b\xFD"}},
        {"a picked empty entry gives an empty comment", {"", "b"}, 2, {}, true, {0, ""}, Bytes(), {"", "b"}},
        {"cancel removes exactly the deleted entries",
         {"a", "b", "c", "d"},
         4,
         {1, 2},
         false,
         {{}, "x"},
         std::nullopt,
         {"a", "c"}},
        {"a deleted entry typed again goes to the end", {"a", "b", "c"}, 3, {0}, true, {{}, "a"}, "a", {"b", "c", "a"}},
        {"every entry deleted, then a typed comment", {"a", "b"}, 2, {0, 0}, true, {{}, "t"}, "t", {"t"}},
        {"every entry deleted, no comment", {"a", "b"}, 2, {1, 0}, true, {{}, kCommentPlaceholder}, std::nullopt, {}},
        {"a negative count after cancel becomes an empty history", {"a"}, -3, {}, false, {{}, "t"}, std::nullopt, {}},
        {"a negative count and a typed comment start the history afresh", {"a"}, -3, {}, true, {{}, "t"}, "t", {"t"}},
        {"a full history lets its oldest entry give way", fifty, 50, {}, true, {{}, "new"}, "new", fiftyShifted},
        {"a full history keeps a comment it already holds", fifty, 50, {}, true, {{}, "c49"}, "c49", fifty},
        {"a full history after a deletion has room again",
         fifty,
         50,
         {49},
         true,
         {{}, "new"},
         "new",
         [&] {
             // Deleting c49 leaves 49 entries, so the new comment fits and c0 stays.
             std::vector<Bytes> expected(fifty.begin(), fifty.end() - 1);
             expected.push_back("new");
             return expected;
         }()},
        {"an oversized history is cut to its first fifty", sixty, 60, {}, false, {}, std::nullopt, firstFifty},
        {"an oversized history makes room for a new comment",
         sixty,
         60,
         {},
         true,
         {{}, "new"},
         "new",
         firstFiftyShifted},
    };
}

TEST(closeCommentList, BringsTheHistoryUpToDate)
{
    for (const AddCase &c : AddCases()) {
        // All cases share one test, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.name);
        // The case is const, and closing rewrites the history and the count, so both are copied
        // first.
        std::vector<Bytes> history = c.history;
        std::int32_t count = c.historyCount;
        CommentList list = openCommentList(history, count);
        for (std::size_t index : c.deletions) deleteCommentEntry(list, index);

        const std::optional<Bytes> comment = closeCommentList(list, c.accepted, c.choice, history, count);

        EXPECT_EQ(comment, c.expectedComment);
        EXPECT_EQ(history, c.expectedHistory);
        // Whatever the count was before, even negative or 60, it must end equal to the number of
        // entries.
        EXPECT_EQ(count, static_cast<std::int32_t>(c.expectedHistory.size()));
    }
}

}  // namespace
