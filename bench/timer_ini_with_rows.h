#pragma once

#include <string>

// A Timer.ini as the program writes it, with `rows` reminders spread evenly over the day in time
// order (times with seconds) and a Japanese comment ("電車の時間" and the row number) on each.
std::string TimerIniWithRows(int rows);
