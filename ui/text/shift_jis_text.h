#pragma once

#include <QString>
#include <optional>

#include "sjis.h"

// The one crossing between the program's Shift-JIS bytes (what Timer.ini and the model hold) and
// the QStrings that Qt shows and edits.
QString FromShiftJis(const Bytes &bytes);

// The most bytes of a reminder's text that are decoded to be shown. The grid's cells (310 pixels
// wide in all) and the pop-up's two-line memo show a few hundred characters at most, and no font
// draws a character in less than a pixel; 1024 bytes are at least 512 characters. A text of many
// megabytes, which a damaged Timer.ini may hold, would otherwise be decoded and laid out whole
// at every repaint or ring and freeze the window.
constexpr std::size_t kShownTextBytes = 1024;

// The start of `bytes` that a control can show, decoded: at most kShownTextBytes of it, cut
// between two characters. Only for showing; the bytes themselves stay whole.
QString ShownStartOf(const Bytes &bytes);

// The Shift-JIS bytes of `text`, or nothing when a character of it has no Shift-JIS code (an
// emoji, for instance): such text is refused rather than stored as "?".
std::optional<Bytes> ToShiftJis(const QString &text);

// Whether every character of `text` has a Shift-JIS code.
bool IsShiftJisText(const QString &text);

// Whether `text` is plain ASCII, which is the same in Shift-JIS and needs no converter: the
// encoder's conversion tables are loaded only when a text that is not ASCII is typed.
bool IsAscii(const QString &text);
