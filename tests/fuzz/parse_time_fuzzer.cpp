// parseTime against a second, independent reading of the time grammar written as regular
// expressions, for both a plain locale and the Japanese one; longer texts only have to give a
// whole number of milliseconds within the day.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>

#include "fuzz_check.h"
#include "time_of_day.h"

namespace {

const Bytes kMorning = "\x8C\xDF\x91\x4F";    // 午前
const Bytes kAfternoon = "\x8C\xDF\x8C\xE3";  // 午後

struct Grammar {
    TimeLocale locale;
    std::regex leading;   // designator before the hour
    std::regex trailing;  // designator, if any, after the last number
};

// No icase: a designator's double-byte characters must match exactly, and the trail byte of
// 午前 is the letter O, which case folding would wrongly widen to o.
Grammar MakeGrammar(const TimeLocale &locale)
{
    auto literal = [](const Bytes &text) {
        Bytes out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (sjis::charLength(text, i) == 2)
                out += text.substr(i++, 2);
            else if (c >= 'a' && c <= 'z')
                out += std::string("[") + c + char(c - 'a' + 'A') + "]";
            else if (c >= 'A' && c <= 'Z')
                out += std::string("[") + char(c - 'A' + 'a') + c + "]";
            else
                out += c;
        }
        return out;
    };
    const Bytes morning = "(" + literal(locale.morningDesignator) + "|[Aa][Mm])";
    const Bytes afternoon = "(" + literal(locale.afternoonDesignator) + "|[Pp][Mm])";
    const Bytes designator = "(?:" + morning + "|" + afternoon + ")";
    const Bytes numbers = "([0-9]+)(?: *: *([0-9]+)(?: *: *([0-9]+)(?: *\\. *([0-9]+))?)?)?";
    return {locale, std::regex("^ *" + designator + " *" + numbers + " *$"),
            std::regex("^ *" + numbers + " *(?:" + designator + " *)?$")};
}

// A digit run's value, or -1 once it passes 9999 (every such number fails the parse).
int Value(const std::ssub_match &digits)
{
    if (!digits.matched) return 0;
    const std::string text = digits.str();
    const std::size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    if (text.size() - first > 4) return -1;
    return std::stoi(text.substr(first));
}

std::optional<std::int64_t> Reference(const Bytes &text, const Grammar &grammar)
{
    std::smatch m;
    // Group numbers: designator groups (morning, afternoon) then the four numbers, in an order
    // that depends on the form.
    int morningGroup, afternoonGroup, firstNumber;
    if (std::regex_match(text, m, grammar.leading)) {
        morningGroup = 1, afternoonGroup = 2, firstNumber = 3;
    } else if (std::regex_match(text, m, grammar.trailing)) {
        morningGroup = 5, afternoonGroup = 6, firstNumber = 1;
    } else {
        return std::nullopt;
    }
    int hour = Value(m[firstNumber]);
    const int minutes = Value(m[firstNumber + 1]);
    const int seconds = Value(m[firstNumber + 2]);
    const int milliseconds = Value(m[firstNumber + 3]);
    if (hour < 0 || minutes < 0 || seconds < 0 || milliseconds < 0) return std::nullopt;
    if (hour >= 1000 || minutes >= 1000 || seconds >= 1000 || milliseconds >= 1000) return std::nullopt;
    if (m[morningGroup].matched || m[afternoonGroup].matched) {
        if (hour == 0 || hour > 12) return std::nullopt;
        hour = (hour % 12) + (m[afternoonGroup].matched ? 12 : 0);
    }
    if (hour > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    return hour * 3'600'000LL + minutes * 60'000LL + seconds * 1'000LL + milliseconds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const Grammar plain = MakeGrammar(TimeLocale{});
    static const Grammar japanese = MakeGrammar(TimeLocale{":", ".", kMorning, kAfternoon, nullptr});
    if (size == 0) return 0;
    const Grammar &grammar = data[0] & 1 ? japanese : plain;
    const Bytes text(reinterpret_cast<const char *>(data) + 1, size - 1);

    const std::optional<TimeOfDay> time = tryParseTime(text, grammar.locale);
    if (time) {
        FUZZ_CHECK(*time >= 0.0 && *time < 1.0);
        const std::int64_t milliseconds = timeOfDayToMilliseconds(*time);
        FUZZ_CHECK(static_cast<double>(milliseconds) / kMillisecondsPerDay == *time);
    }
    // The throwing form fails exactly when the other gives nothing, and names the whole text.
    try {
        const TimeOfDay thrown = parseTime(text, grammar.locale);
        FUZZ_CHECK(time && thrown == *time);
    } catch (const ConversionError &error) {
        FUZZ_CHECK(!time && error.text() == text);
    }

    // std::regex backtracks; keep it to texts a user could type into the time field.
    if (text.size() <= 48) {
        const std::optional<std::int64_t> expected = Reference(text, grammar);
        FUZZ_CHECK(expected.has_value() == time.has_value());
        if (expected) FUZZ_CHECK(timeOfDayToMilliseconds(*time) == *expected);
    }
    return 0;
}
