#include "sjis.h"

namespace sjis {

Bytes withoutLastCharacter(const Bytes &text)
{
    std::size_t pos = 0;
    std::size_t last = 0;
    while (pos < text.size()) {
        last = pos;
        pos += charLength(text, pos);
    }
    return text.substr(0, last);
}

Bytes longestStartWithin(const Bytes &text, std::size_t byteLimit)
{
    if (text.size() <= byteLimit) return text;
    // Stepping from the start is the only sure way: a trail byte may also look like a lead byte.
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + charLength(text, end);
        if (next > byteLimit) break;
        end = next;
    }
    return text.substr(0, end);
}

}  // namespace sjis
