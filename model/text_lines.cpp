/*
 * Cuts lines off a view without copying, so the text must outlive the object.
 */
#include "text_lines.h"

TextLines::TextLines(std::string_view text) : rest_(text)
{
    if (rest_.substr(0, 3) == "\xEF\xBB\xBF") rest_.remove_prefix(3);
}

bool TextLines::next()
{
    if (rest_.empty()) return false;
    ++number_;
    const std::size_t end = rest_.find('\n');
    whole_ = rest_.substr(0, end);
    // A final LF leaves nothing behind it: "a\n" gives one line, not two.
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    line_ = whole_;
    if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
    return true;
}
