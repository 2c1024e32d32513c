/*
 * Looks the name up by the enum's value; the returned static text is never freed.
 */
#include "weekday_name.h"

const char *weekdayName(Weekday day)
{
    // Monday first, as Weekday counts.
    static const char *const kNames[7] = {"\x8C\x8E", "\x89\xCE", "\x90\x85", "\x96\xD8",
                                          "\x8B\xE0", "\x93\x79", "\x93\xFA"};
    return kNames[static_cast<int>(day)];
}
