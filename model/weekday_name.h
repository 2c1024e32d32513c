#pragma once

#include "calendar_date.h"

// A weekday's one-character name in Shift-JIS, 月 火 水 木 金 土 日, as a reminder's mark and the
// notification icon's tip write it.
const char *weekdayName(Weekday day);
