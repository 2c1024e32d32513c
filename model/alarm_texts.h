#pragma once

#include <cstdint>

#include "sjis.h"
#include "time_of_day.h"

// The reminder's own time under "設定時刻": hours "時" minutes "分", each number as "%2d"
// (8:30 gives " 8時30分"). A hundred-thousandth of a day is added before the hours and minutes
// are taken, so that a time held a hair below its minute in floating point still shows that minute.
Bytes reminderTimeText(TimeOfDay time);

// The running clock under "現在時刻": hours "時" minutes "分" seconds "秒", each "%2d", for
// `msSinceMidnight` milliseconds after local midnight, truncated to the whole second
// (14:03:07.999 gives "14時 3分 7秒").
Bytes clockText(std::int64_t msSinceMidnight);
