#include "sjis.h"

namespace sjis {

Bytes WithoutLastCharacter(const Bytes &text)
{
    std::size_t pos = 0;
    std::size_t last = 0;
    while (pos < text.size()) {
        last = pos;
        pos += CharLength(text, pos);
    }
    return text.substr(0, last);
}

}  // namespace sjis
