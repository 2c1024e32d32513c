#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "failure.h"
#include "sjis.h"

// A time of day as a fraction of a day: milliseconds since midnight / 86 400 000.
using TimeOfDay = double;

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// The milliseconds since midnight that a parsed TimeOfDay stands for (exact: every parsed
// time is a whole number of milliseconds).
std::int64_t timeOfDayToMilliseconds(TimeOfDay time);

// Morning and afternoon designators made at their first use, once, however often they are read.
class LateDesignators {
public:
    using Designators = std::pair<Bytes, Bytes>;  // morning, afternoon
    explicit LateDesignators(std::function<Designators()> make) : make_(std::move(make)) {}

    const Designators &get() const;

private:
    std::function<Designators()> make_;
    mutable std::optional<Designators> made_;
};

// The user's locale values that a time text may use. The window layer reads them once at
// start-up; "AM" and "PM" are always accepted besides the designators given here.
struct TimeLocale {
    Bytes timeSeparator = ":";
    Bytes decimalSeparator = ".";
    Bytes morningDesignator = "am";
    Bytes afternoonDesignator = "pm";
    // When set, the designators that a text with a byte above 0x7F is read with, in place of the
    // two above. Designators that are not plain ASCII can only ever match such a text, and making
    // their bytes may cost a text converter that a user whose times are plain ASCII never needs.
    // Copies of the locale share them, so they are made at most once.
    std::shared_ptr<const LateDesignators> lateDesignators;
};

// "'%s' は時刻ではありません": the text that failed to parse is kept for the error box.
class ConversionError : public Failure {
public:
    explicit ConversionError(const Bytes &text);
    const Bytes &text() const { return text_; }

private:
    Bytes text_;
};

// Reads a time text such as "9:05", "12:00:30.5", "PM 3:00" or "3:00pm" into a time of day.
// Returns nothing when the text is not a time; never throws.
std::optional<TimeOfDay> tryParseTime(const Bytes &text, const TimeLocale &locale);

// As tryParseTime, but a text that is not a time throws ConversionError carrying that text.
TimeOfDay parseTime(const Bytes &text, const TimeLocale &locale);
