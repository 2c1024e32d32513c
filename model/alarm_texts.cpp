#include "alarm_texts.h"

#include <cmath>
#include <cstdio>

namespace {

const Bytes kHourMark = "\x8E\x9E";    // 時
const Bytes kMinuteMark = "\x95\xAA";  // 分

Bytes Padded(long long number)
{
    char text[24];
    std::snprintf(text, sizeof text, "%2lld", number);
    return text;
}

}  // namespace

Bytes reminderTimeText(TimeOfDay time)
{
    const double x = time + 1E-5;
    const auto hours = static_cast<long long>(std::floor(x * 24));
    const auto minutes = static_cast<long long>(std::floor(x * 24 * 60)) - 60 * hours;
    return Padded(hours) + kHourMark + Padded(minutes) + kMinuteMark;
}

Bytes clockText(std::int64_t msSinceMidnight)
{
    // Whole milliseconds keep the truncation exact: the same sums in floating point land a hair
    // below a second boundary for some times and would show the previous second twice.
    const std::int64_t seconds = msSinceMidnight / 1000;
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60 - 60 * hours;
    const std::int64_t wholeSeconds = seconds - 3600 * hours - 60 * minutes;
    return Padded(hours) + kHourMark + Padded(minutes) + kMinuteMark + Padded(wholeSeconds) + sjis::kSecondsMark;
}
