/*
 * Carries the comment history through one showing of the add dialog. openCommentList copies the
 * history into a CommentList, deleteCommentEntry edits that copy, and closeCommentList turns it
 * back into the history and yields the chosen comment. The count travels beside the entries and
 * may disagree with their number until closing brings the two together.
 */
#include "comment_history.h"

#include <algorithm>

#include "settings_format.h"

CommentList openCommentList(const std::vector<Bytes> &history, std::int32_t &historyCount)
{
    CommentList list;
    if (historyCount == 0) {
        list.entries.assign(std::begin(kDefaultComments), std::end(kDefaultComments));
        historyCount = static_cast<std::int32_t>(list.entries.size());
    } else {
        // Entries that the count names but the history never received are offered empty, as a
        // save would write them.
        for (std::int32_t i = 0; i < historyCount; ++i) {
            // A negative count never enters this loop, so the list stays empty.
            const auto index = static_cast<std::size_t>(i);
            list.entries.push_back(index < history.size() ? history[index] : Bytes());
        }
    }
    list.itemCount = historyCount;
    return list;
}

void deleteCommentEntry(CommentList &list, std::size_t index)
{
    if (index >= list.entries.size()) return;
    list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(index));
    --list.itemCount;
}

std::optional<Bytes> closeCommentList(CommentList list, bool accepted, const CommentChoice &choice,
                                      std::vector<Bytes> &history, std::int32_t &historyCount)
{
    // Taken before the choice is looked at, so deletions count even when the dialog was cancelled.
    historyCount = std::min(list.itemCount, kHistoryCapacity);

    std::optional<Bytes> comment;
    if (accepted) {
        if (choice.pickedEntry && *choice.pickedEntry < list.entries.size()) {
            comment = list.entries[*choice.pickedEntry];
        } else if (!choice.typedText.empty() && choice.typedText != kCommentPlaceholder) {
            const Bytes &typed = choice.typedText;
            comment = typed;
            // With nothing counted, the typed text replaces whatever the list holds and becomes
            // the sole entry.
            if (historyCount <= 0) {
                list.entries.assign(1, typed);
                historyCount = 1;
            } else if (std::find(list.entries.begin(), list.entries.end(), typed) == list.entries.end()) {
                // The history keeps what the user typed last: with the list already holding as many
                // entries as the history may keep, the oldest one makes room.
                list.entries.resize(static_cast<std::size_t>(historyCount));
                // The list was just cut to the count, so dropping the first entry and appending
                // the typed one ends exactly at kHistoryCapacity.
                if (historyCount >= kHistoryCapacity) {
                    list.entries.erase(list.entries.begin());
                    --historyCount;
                }
                list.entries.push_back(typed);
                ++historyCount;
            }
        }
    }

    if (historyCount <= 0) {
        historyCount = 0;
        history.clear();
    } else {
        // Cuts entries beyond the count, or pads with empty ones, so that the stored history and
        // historyCount agree.
        list.entries.resize(static_cast<std::size_t>(historyCount));
        history = std::move(list.entries);
    }
    return comment;
}
