#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sjis.h"

// The comment field's initial text; a comment left equal to it counts as no comment.
inline const Bytes kCommentPlaceholder = "\x93\xFC\x97\xCD\x82\xDC\x82\xBD\x82\xCD\x91\x49\x91\xF0";  // 入力または選択
// Offered while the history is empty.
inline const Bytes kDefaultComments[] = {
    "\x93\x64\x8E\xD4\x82\xCC\x8E\x9E\x8A\xD4",  // 電車の時間
    "\x8F\x49\x93\x64\x82\xCC\x8E\x9E\x8A\xD4",  // 終電の時間
};

// The add dialog's comment list while it is open.
struct CommentList {
    std::vector<Bytes> entries;  // in the order shown
    // The dialog's count of history entries in the list: it starts as the history count (which may
    // be negative) and each deletion lowers it, so it is not always entries.size().
    std::int32_t itemCount = 0;
};

// What the comment field held when the dialog closed.
struct CommentChoice {
    // The entry picked from the drop-down, as long as the text was not edited after the pick.
    std::optional<std::size_t> pickedEntry;
    Bytes typedText;  // the field's text
};

// The list the dialog offers for the history. An empty history (count 0) offers the two default
// comments and counts them as history at once (historyCount becomes 2); a negative count offers
// nothing. Only historyCount may change.
CommentList openCommentList(const std::vector<Bytes> &history, std::int32_t &historyCount);

// Removes entry `index` and lowers itemCount by one. An index outside the list changes nothing.
void deleteCommentEntry(CommentList &list, std::size_t index);

// After the dialog has closed, accepted or not: the history becomes what the list holds (so
// deletions stand even after Cancel), at most kHistoryCapacity entries, with historyCount equal to
// the number of entries. When accepted, returns the new row's comment cell, or nothing when the
// comment is empty or the placeholder: a picked entry is used unchanged and leaves the history as
// the list has it; a typed comment not yet in the list is appended, and when the history is full
// the oldest entry gives way to it.
std::optional<Bytes> closeCommentList(CommentList list, bool accepted, const CommentChoice &choice,
                                      std::vector<Bytes> &history, std::int32_t &historyCount);
