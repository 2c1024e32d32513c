#pragma once

#include <cstdint>

// How long the user asked the reminders to keep quiet.
enum class PauseLength { HalfHour, Hour, RestOfDay };

// A stretch in which no reminder rings, on a timeline of milliseconds (the program's is the
// wall clock's milliseconds since the epoch). It runs from its start up to, but not including,
// its end: a reminder due at the end's very moment rings, so that one at midnight still rings
// after "the rest of the day".
class Pause {
public:
    // A pause of `length` from `nowMs`. `msToMidnight` is how long until the next local midnight:
    // only the calendar knows it, since a day with a daylight-saving change is not 24 hours long.
    static Pause starting(PauseLength length, std::int64_t nowMs, std::int64_t msToMidnight);

    std::int64_t startMs() const { return startMs_; }
    std::int64_t endMs() const { return endMs_; }
    // A reminder due at `momentMs` inside the pause never rings, not even late once it is over:
    // the user asked for quiet.
    bool silences(std::int64_t momentMs) const { return momentMs >= startMs_ && momentMs < endMs_; }
    bool isOverAt(std::int64_t nowMs) const { return nowMs >= endMs_; }

private:
    Pause(std::int64_t startMs, std::int64_t endMs) : startMs_(startMs), endMs_(endMs) {}

    std::int64_t startMs_;
    std::int64_t endMs_;
};
