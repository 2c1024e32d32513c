/*
 * Builds a Settings object in memory and lets writeSettings turn it into bytes, so the benchmarks
 * read the layout that a real save produces.
 */
#include "timer_ini_with_rows.h"

#include "reminder_table.h"
#include "settings_format.h"
#include "sjis.h"

namespace {

Bytes TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

const Bytes kTrainTime = "\x93\x64\x8E\xD4\x82\xCC\x8E\x9E\x8A\xD4";      // 電車の時間
const Bytes kLastTrainTime = "\x8F\x49\x93\x64\x82\xCC\x8E\x9E\x8A\xD4";  // 終電の時間

}  // namespace

std::string TimerIniWithRows(int rows)
{
    Settings state;
    state.offsetText = "5";
    state.beepOnAlarm = true;
    state.history = {kTrainTime, kLastTrainTime};
    state.historyCount = 2;
    // Reminders fill rows 1 to `rows`; row 0 is left unset, hence the extra row.
    state.table.setRowCount(rows + 1);
    for (int row = 1; row <= rows; ++row) {
        // Multiplying before dividing keeps the spread even, in 64 bits because 100,000 rows pass
        // the 32-bit range. With 100 rows, row 2 gets second 864, written 0:14:24.
        const long long second = static_cast<long long>(row - 1) * 86'400 / rows;
        state.table.setCell(row, ReminderTable::TimeCell,
                            std::to_string(second / 3600) + ":" + TwoDigits(static_cast<int>(second / 60 % 60)) + ":" +
                                TwoDigits(static_cast<int>(second % 60)));
        state.table.setCell(row, ReminderTable::CommentCell, kTrainTime + " " + std::to_string(row));
        state.table.setCell(row, ReminderTable::DurationCell, "30" + sjis::kSecondsMark);
    }
    return writeSettings(state);
}
