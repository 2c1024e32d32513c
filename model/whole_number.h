#pragma once

#include <cstdint>

#include "sjis.h"

// Reads `text` as a signed 32-bit whole number: leading spaces, one optional sign, then decimal
// digits or a hexadecimal marker ("$", "x", "X", "0x", "0X") with up to eight significant hex
// digits, and nothing after. Returns `fallback` for anything else; never fails.
std::int32_t readWholeNumber(const Bytes &text, std::int32_t fallback);

// True when readWholeNumber accepts `text` (the offset check needs to tell "0" from "not a number").
bool isWholeNumber(const Bytes &text);
