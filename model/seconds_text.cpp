#include "seconds_text.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "number_start.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(const Bytes &text, std::size_t pos)
{
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    return pos;
}

}  // namespace

double readSecondsText(const Bytes &text, const Bytes &decimalSeparator)
{
    constexpr double kNotANumber = -1;
    if (text.empty()) return 0;
    const Bytes separator = decimalSeparator.empty() ? Bytes(".") : decimalSeparator;

    std::size_t pos = skipSpaces(text, 0);
    const bool negative = readSign(text, pos);

    const std::size_t integerBegin = pos;
    pos = SkipDigits(text, pos);
    const Bytes integerDigits = text.substr(integerBegin, pos - integerBegin);
    Bytes fractionDigits;
    bool hasSeparator = false;
    if (text.compare(pos, separator.size(), separator) == 0) {
        hasSeparator = true;
        pos += separator.size();
        const std::size_t fractionBegin = pos;
        pos = SkipDigits(text, pos);
        fractionDigits = text.substr(fractionBegin, pos - fractionBegin);
    }
    if (integerDigits.empty() && fractionDigits.empty() && !hasSeparator) return kNotANumber;

    // The exponent is kept saturated: anything this large already leaves a double's range, and
    // the saturation keeps a long run of exponent digits from overflowing the count.
    constexpr std::int64_t kExponentLimit = 1'000'000'000;
    std::int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        const bool negativeExponent = readSign(text, pos);
        for (; pos < text.size() && IsDigit(text[pos]); ++pos)
            if (exponent < kExponentLimit) exponent = exponent * 10 + (text[pos] - '0');
        if (negativeExponent) exponent = -exponent;
    }

    if (skipSpaces(text, pos) != text.size()) return kNotANumber;

    // The digits are handed to from_chars in its own fixed form, so that neither the process
    // locale nor the user's separator can change how they read.
    const std::string normalized = (integerDigits.empty() ? "0" : integerDigits) + "." + fractionDigits + "e" +
                                   std::to_string(exponent);
    double magnitude = 0;
    const auto [end, error] = std::from_chars(normalized.data(), normalized.data() + normalized.size(), magnitude);
    if (error == std::errc::result_out_of_range) {
        // Out of range: tell overflow from underflow by where the first significant digit stands.
        const std::size_t firstSignificant = integerDigits.find_first_not_of('0');
        std::int64_t scale = exponent;
        if (firstSignificant != Bytes::npos) {
            scale += static_cast<std::int64_t>(integerDigits.size() - firstSignificant);
        } else {
            const std::size_t firstFraction = fractionDigits.find_first_not_of('0');
            scale -= static_cast<std::int64_t>(firstFraction == Bytes::npos ? 0 : firstFraction);
        }
        magnitude = scale > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || end != normalized.data() + normalized.size()) {
        return kNotANumber;
    }
    return negative ? -magnitude : magnitude;
}
