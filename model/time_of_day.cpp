/*
 * Reads a typed time in one left-to-right pass and hands it on as a fraction of a day.
 * tryParseTime builds a TimeScanner for the text, whose scan() moves a single cursor through an
 * optional designator, the numbers and their separators, then range-checks the parts and adds them
 * up as milliseconds. parseTime wraps it and turns an empty result into a ConversionError. The
 * helpers move the cursor past what they accept, so the order of their calls in scan() is the
 * grammar.
 */
#include "time_of_day.h"

#include <algorithm>
#include <cmath>

namespace {

// "'%s' は時刻ではありません"
const Bytes kNotATimePrefix = "'";
const Bytes kNotATimeSuffix = "' \x82\xCD\x8E\x9E\x8D\x8F\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

unsigned char FoldAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

class TimeScanner {
public:
    TimeScanner(const Bytes &text, const TimeLocale &locale)
        : text_(text), locale_(locale), morning_(&locale.morningDesignator), afternoon_(&locale.afternoonDesignator)
    {
        const bool plainAscii = std::all_of(text.begin(), text.end(),
                                            [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        // get() may run the maker, so it is asked only once a non-ASCII byte is found. The
        // pointers refer to strings the locale owns, which must outlive the scanner.
        if (locale.lateDesignators && !plainAscii) {
            const auto &[morning, afternoon] = locale.lateDesignators->get();
            morning_ = &morning;
            afternoon_ = &afternoon;
        }
    }

    std::optional<std::int64_t> scan()
    {
        int baseHour = -1;  // -1: no designator
        skipBlanks();
        baseHour = scanDesignator();
        const bool leadingDesignator = baseHour >= 0;
        if (leadingDesignator) skipBlanks();

        int hour = 0, minutes = 0, seconds = 0, milliseconds = 0;
        if (!scanNumber(hour)) return std::nullopt;
        if (scanSeparator(locale_.timeSeparator)) {
            if (!scanNumber(minutes)) return std::nullopt;
            if (scanSeparator(locale_.timeSeparator)) {
                if (!scanNumber(seconds)) return std::nullopt;
                // The digits after the decimal separator count milliseconds as they stand: "30.5"
                // adds 5 ms and "30.500" adds 500.
                if (scanSeparator(locale_.decimalSeparator)) {
                    if (!scanNumber(milliseconds)) return std::nullopt;
                }
            }
        }
        // A trailing designator is looked for only when none led the text, so "AM 3:00 PM" leaves
        // its "PM" unread and fails the end check below.
        if (!leadingDesignator) {
            skipBlanks();
            baseHour = scanDesignator();
        }
        if (baseHour >= 0) {
            if (hour == 0 || hour > 12) return std::nullopt;
            // Twelve is the zero of its half day: "12:30 AM" gives 0:30 and "12:30 PM" gives
            // 12:30, while "13:00 PM" has been refused above.
            if (hour == 12) hour = 0;
            hour += baseHour;
        }
        skipBlanks();
        if (hour > 23 || minutes > 59 || seconds > 59 || milliseconds > 999) return std::nullopt;
        if (pos_ != text_.size()) return std::nullopt;
        return hour * 3'600'000LL + minutes * 60'000LL + seconds * 1'000LL + milliseconds;
    }

private:
    void skipBlanks()
    {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }

    bool scanSeparator(const Bytes &separator)
    {
        skipBlanks();
        // An empty separator is refused, since it would match everywhere without moving the
        // cursor.
        if (separator.empty() || text_.compare(pos_, separator.size(), separator) != 0) return false;
        pos_ += separator.size();
        return true;
    }

    // Digits are read while the value is below 1000, so an over-long run leaves a digit unread
    // and the whole parse fails.
    bool scanNumber(int &value)
    {
        skipBlanks();
        value = 0;
        bool any = false;
        // "12345" stops at 1234 with the "5" unread, but "0009" passes as 9 because leading zeros
        // keep the value low.
        while (pos_ < text_.size() && value < 1000 && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            any = true;
        }
        return any;
    }

    // Case-insensitive over whole characters: the second byte of a Shift-JIS pair may look
    // like an ASCII letter and must not be folded.
    bool startsWith(const Bytes &designator) const
    {
        if (designator.empty() || text_.size() - pos_ < designator.size()) return false;
        std::size_t i = 0;
        while (i < designator.size()) {
            const std::size_t length = sjis::charLength(designator, i);
            if (length == 2) {
                if (text_.compare(pos_ + i, 2, designator, i, 2) != 0) return false;
                if (sjis::charLength(text_, pos_ + i) != 2) return false;
            } else {
                if (sjis::isLeadByte(static_cast<unsigned char>(text_[pos_ + i])) &&
                    sjis::charLength(text_, pos_ + i) == 2)
                    return false;
                if (FoldAscii(text_[pos_ + i]) != FoldAscii(designator[i])) return false;
            }
            i += length;
        }
        return true;
    }

    // Returns the base hour (0 morning, 12 afternoon) and moves past the designator, or -1.
    int scanDesignator()
    {
        static const Bytes kAm = "AM";
        static const Bytes kPm = "PM";
        // The first match wins: the locale's morning text, then "AM", then the afternoon pair.
        const std::pair<const Bytes *, int> candidates[] = {{morning_, 0}, {&kAm, 0}, {afternoon_, 12}, {&kPm, 12}};
        for (const auto &[designator, base] : candidates) {
            if (startsWith(*designator)) {
                pos_ += designator->size();
                return base;
            }
        }
        return -1;
    }

    const Bytes &text_;
    const TimeLocale &locale_;
    const Bytes *morning_;
    const Bytes *afternoon_;
    std::size_t pos_ = 0;
};

}  // namespace

const LateDesignators::Designators &LateDesignators::get() const
{
    // The made pair is kept here, so the returned reference stays valid as long as this object
    // does.
    if (!made_) made_ = make_();
    return *made_;
}

ConversionError::ConversionError(const Bytes &text) : Failure(kNotATimePrefix + text + kNotATimeSuffix), text_(text) {}

// Rounding, not truncating, undoes the error of the division: 9:05 is 32,700,000 ms, held as about
// 0.37847, and the product may land just below the whole number.
std::int64_t timeOfDayToMilliseconds(TimeOfDay time) { return std::llround(time * kMillisecondsPerDay); }

std::optional<TimeOfDay> tryParseTime(const Bytes &text, const TimeLocale &locale)
{
    const auto milliseconds = TimeScanner(text, locale).scan();
    if (!milliseconds) return std::nullopt;
    return static_cast<double>(*milliseconds) / kMillisecondsPerDay;
}

TimeOfDay parseTime(const Bytes &text, const TimeLocale &locale)
{
    const auto time = tryParseTime(text, locale);
    if (!time) throw ConversionError(text);
    return *time;
}
