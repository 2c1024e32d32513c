#pragma once

#include <cstdint>

// A reminder's identity for as long as the program holds it: a sort, a delete, an edit and a
// reload that finds the reminder unchanged leave it; a ring and a snooze name the reminder by it.
// It is never written anywhere. 0 names no reminder.
using ReminderId = std::uint32_t;
