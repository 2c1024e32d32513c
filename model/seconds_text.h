#pragma once

#include "sjis.h"

// Reads the add dialog's display-seconds text as a decimal number: leading spaces, an optional
// sign, digits with an optional `decimalSeparator` and fraction (a lone separator reads as 0),
// an optional exponent ("e" or "E", optional sign, digits that may be absent), trailing spaces.
// Returns 0 for the empty text and -1 for a text that is not such a number (so both a negative
// number and a non-number come out below 0). Magnitudes beyond a double give +-infinity or 0.
double readSecondsText(const Bytes &text, const Bytes &decimalSeparator);
