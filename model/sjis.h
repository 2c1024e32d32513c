#pragma once

#include <string>

// Every text of the program is held as the bytes that Timer.ini stores: Shift-JIS (CP932).
// Qt sees them only through the conversion in ui/.
using Bytes = std::string;

namespace sjis {

// A byte that opens a double-byte character. The second byte (0x40..0xFC) never falls in the
// ASCII control, space, quote or comma range, so byte scans for those are safe; only rules
// that speak of "the last character" or that fold letter case need to step over pairs.
inline bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length in bytes of the character that starts at `pos`: 2 for a complete double-byte pair,
// otherwise 1 (a lead byte at the very end stands alone).
inline std::size_t charLength(const Bytes &text, std::size_t pos)
{
    return isLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// `text` without its final character (both bytes of a double-byte one).
Bytes withoutLastCharacter(const Bytes &text);

// The longest start of `text` that is at most `byteLimit` bytes long and ends between two
// characters: a double-byte character that the limit would cut is left out whole.
Bytes longestStartWithin(const Bytes &text, std::size_t byteLimit);

// Fixed texts of the program, as Shift-JIS bytes.
inline const Bytes kSecondsMark = "\x95\x62";                             // 秒
inline const Bytes kInfinityMark = "\x81\x87";                            // ∞
inline const Bytes kHeaderTime = "\x8E\x9E\x8D\x8F";                      // 時刻
inline const Bytes kHeaderComment = "\x83\x52\x83\x81\x83\x93\x83\x67";   // コメント
inline const Bytes kHeaderDuration = "\x95\x5C\x8E\xA6\x8E\x9E\x8A\xD4";  // 表示時間

}  // namespace sjis
