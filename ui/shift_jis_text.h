#pragma once

#include <QString>
#include <optional>

#include "sjis.h"

// The one crossing between the program's Shift-JIS bytes (what Timer.ini and the model hold) and
// the QStrings that Qt shows and edits.
QString FromShiftJis(const Bytes &bytes);

// The Shift-JIS bytes of `text`, or nothing when a character of it has no Shift-JIS code (an
// emoji, for instance): such text is refused rather than stored as "?".
std::optional<Bytes> ToShiftJis(const QString &text);

// Whether every character of `text` has a Shift-JIS code.
bool IsShiftJisText(const QString &text);
