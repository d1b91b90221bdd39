// The PC's character set shown as Unicode. Video memory holds CP437 bytes;
// every one of them, control codes included, is a glyph on the PC screen.
#pragma once

#include <cstdint>
#include <string>

namespace varx {

// The glyph the PC shows for `ch` (0 shows as a blank).
char32_t cp437ToUnicode(std::uint8_t ch);

// The CP437 code of a character typed on a Unicode keyboard, or 0 when the
// PC has no such character. Only printable characters map: a pasted ☺ must
// not arrive as Ctrl-A.
std::uint8_t unicodeToCp437(char32_t code);

// Appends `code` as UTF-8.
void appendUtf8(std::string& out, char32_t code);

// Appends the UTF-8 form of the glyph of one screen cell.
inline void appendCp437(std::string& out, std::uint8_t ch) {
  appendUtf8(out, cp437ToUnicode(ch));
}

}  // namespace varx
