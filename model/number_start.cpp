/*
 * Steps over leading spaces and one sign; at the text's end both helpers leave the position alone.
 */
#include "number_start.h"

std::size_t skipSpaces(const Bytes &text, std::size_t pos)
{
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return pos;
}

bool readSign(const Bytes &text, std::size_t &pos)
{
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
    return text[pos++] == '-';
}
