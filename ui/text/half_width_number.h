#pragma once

#include <QString>

// The half-width form of a time or number text: the full-width digits ０ to ９, "：", "＋",
// "－" (and the minus sign U+2212, which Shift-JIS writes with the same code) and the
// ideographic space become "0" to "9", ":", "+", "-" and " ". An input method left in full-width
// mode, or a paste from a Japanese document, gives them in full width; the time and number
// readers take only the half-width ones. Every other character is left as it is.
QString HalfWidthNumberText(const QString &text);
