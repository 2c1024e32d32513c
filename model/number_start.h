#pragma once

#include <cstddef>

#include "sjis.h"

// The start that every number text of the settings shares: spaces, then one optional sign.

// The position of the first byte at or after `pos` that is not a space.
std::size_t skipSpaces(const Bytes &text, std::size_t pos);

// Steps `pos` over one "+" or "-" if one stands there; true when it was "-".
bool readSign(const Bytes &text, std::size_t &pos);
