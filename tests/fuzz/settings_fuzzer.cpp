// Any bytes as Timer.ini: the load must not fail, an Apply right after it must keep everything
// the load gave, and once written by the program a file must read and write back byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "settings_format.h"

namespace {

bool SameHistory(const Settings &a, const Settings &b)
{
    if (a.historyCount != b.historyCount) return false;
    for (int i = 0; i < a.historyCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (a.history.at(index) != b.history.at(index)) return false;
    }
    return true;
}

bool SameRows(const ReminderTable &a, const ReminderTable &b)
{
    if (a.rowCount() != b.rowCount()) return false;
    for (int row = 0; row < a.rowCount(); ++row)
        for (int c = 0; c < ReminderTable::kCellCount; ++c)
            if (a.cell(row, c) != b.cell(row, c)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string file(reinterpret_cast<const char *>(data), size);
    const TimeLocale locale;

    Settings first;
    const LoadResult firstResult = readSettings(file, first, locale);
    // One time slot per row line read; each agrees with its row's time cell.
    if (!firstResult.loadedTimes.empty())
        FUZZ_CHECK(firstResult.loadedTimes.size() == static_cast<std::size_t>(first.table.rowCount() - 1));
    for (std::size_t i = 0; i < firstResult.loadedTimes.size(); ++i)
        FUZZ_CHECK(firstResult.loadedTimes[i] ==
                   tryParseTime(first.table.cell(static_cast<int>(i) + 1, ReminderTable::TimeCell), locale));
    FUZZ_CHECK(first.historyCount <= kHistoryCapacity);

    const std::string saved = writeSettings(first);
    Settings second;
    const LoadResult secondResult = readSettings(saved, second, locale);
    FUZZ_CHECK(second.offsetText == first.offsetText);
    FUZZ_CHECK(second.direction == first.direction);
    FUZZ_CHECK(second.beepOnAlarm == first.beepOnAlarm);
    FUZZ_CHECK(secondResult.beepOnAlarm == firstResult.beepOnAlarm);
    FUZZ_CHECK(SameHistory(first, second));
    FUZZ_CHECK(SameRows(first.table, second.table));
    if (!firstResult.loadedTimes.empty()) FUZZ_CHECK(secondResult.loadedTimes == firstResult.loadedTimes);

    FUZZ_CHECK(writeSettings(second) == saved);
    return 0;
}
