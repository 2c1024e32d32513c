#include "settings_format.h"

#include <algorithm>
#include <climits>

#include "whole_number.h"

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1A';
const Bytes kTrue = "True";
const Bytes kFalse = "False";

// Reads Timer.ini's lines: text up to LF, a CR before the LF belongs to the line end, any other
// CR is dropped, a Ctrl-Z ends the text and the rest of its line is discarded.
class LineReader {
public:
    explicit LineReader(const std::string &bytes) : bytes_(bytes) {}

    // At the end of the file, or before a Ctrl-Z.
    bool atEnd() const { return pos_ >= bytes_.size() || bytes_[pos_] == kCtrlZ; }

    Bytes readLine()
    {
        Bytes text;
        const std::size_t end = bytes_.size();
        while (pos_ < end) {
            const char c = bytes_[pos_];
            if (c == kLineFeed) break;
            if (c == kCarriageReturn) {
                if (pos_ + 1 < end && bytes_[pos_ + 1] == kLineFeed) break;
                ++pos_;
                continue;
            }
            if (c == kCtrlZ) {
                ++pos_;
                break;
            }
            // Copy the run of ordinary bytes at once: a line may be very long.
            std::size_t stop = pos_;
            while (stop < end && bytes_[stop] != kLineFeed && bytes_[stop] != kCarriageReturn && bytes_[stop] != kCtrlZ)
                ++stop;
            text.append(bytes_, pos_, stop - pos_);
            pos_ = stop;
        }
        while (pos_ < end && bytes_[pos_] != kCtrlZ) {
            if (bytes_[pos_++] == kLineFeed) break;
        }
        return text;
    }

private:
    const std::string &bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

LoadResult readSettings(const std::string &bytes, Settings &state, const TimeLocale &locale)
{
    LoadResult result;
    LineReader reader(bytes);

    const Bytes offsetLine = reader.readLine();
    result.offsetMinutes = readWholeNumber(offsetLine, 0);
    if (isWholeNumber(offsetLine) && result.offsetMinutes >= 0) state.offsetText = offsetLine;

    state.direction = reader.readLine() == kTrue ? OffsetDirection::Before : OffsetDirection::After;
    result.direction = state.direction;
    state.beepOnAlarm = reader.readLine() == kTrue;
    result.beepOnAlarm = state.beepOnAlarm;

    state.historyCount = std::min(readWholeNumber(reader.readLine(), 0), kHistoryCapacity);
    if (state.historyCount > 0) {
        if (state.history.size() < static_cast<std::size_t>(state.historyCount))
            state.history.resize(static_cast<std::size_t>(state.historyCount));
        for (int i = 0; i < state.historyCount; ++i) state.history[static_cast<std::size_t>(i)] = reader.readLine();
    }

    // Every line left may be a row: make room for them at once rather than row by row.
    const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), kLineFeed)) + 1;
    state.table.reserveRows(static_cast<int>(std::min<std::size_t>(lines + 1, INT_MAX)));
    result.loadedTimes.reserve(lines);
    int row = 1;
    while (!reader.atEnd()) {
        const Bytes line = reader.readLine();
        state.table.setRowCount(row + 1);
        state.table.setRowText(row, line);
        result.loadedTimes.push_back(tryParseTime(state.table.cell(row, ReminderTable::TimeCell), locale));
        ++row;
    }
    return result;
}

std::string writeSettings(const Settings &state)
{
    std::string out;
    // Room for the rows at once: a table of many rows would otherwise be copied over and over
    // as the text grows. Quotes and doubled quote marks may still add a little.
    std::size_t expected = 64;
    for (const Bytes &comment : state.history) expected += comment.size() + 2;
    for (int row = 1; row < state.table.rowCount(); ++row) {
        expected += 8;
        for (int c = 0; c < ReminderTable::kCellCount; ++c) expected += state.table.cell(row, c).size();
    }
    out.reserve(expected);
    auto line = [&out](const Bytes &text) {
        out += text;
        out += "\r\n";
    };
    line(state.offsetText);
    line(state.direction == OffsetDirection::Before ? kTrue : kFalse);
    line(state.beepOnAlarm ? kTrue : kFalse);
    line(std::to_string(state.historyCount));
    for (int i = 0; i < state.historyCount; ++i)
        line(static_cast<std::size_t>(i) < state.history.size() ? state.history[static_cast<std::size_t>(i)] : Bytes());
    for (int row = 1; row < state.table.rowCount(); ++row) {
        state.table.appendRowText(row, out);
        out += "\r\n";
    }
    return out;
}
