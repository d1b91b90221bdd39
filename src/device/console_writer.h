// What reaches the console screen: the character writer with its control
// characters and scrolling region, the direct string writer, and the small
// ANSI interpreter that turns escape sequences into cursor moves, clears and
// attributes.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/printf_format.h"

namespace varx {

class Board;

// ANSI colour numbers 0..7 (black, red, green, yellow, blue, magenta, cyan,
// white) as PC attribute colour bits.
inline constexpr std::uint8_t kAnsiToPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// One character to the console: the bell (when the console bell is on),
// escape sequences, newline, carriage return and backspace are obeyed, code
// 26 is dropped, anything else is drawn with the current console attribute.
// Nothing is drawn while the console screen is switched off (F4).
void consoleWrite(Board& board, std::uint8_t c);
void consoleWrite(Board& board, std::string_view text);
// The same for text the caller knows to be printable ASCII (32..126) only.
void consoleWritePrintable(Board& board, std::string_view text);
// Writes `text` on `row` from column 0 with `attr`; the cursor stays.
void consoleWriteRow(Board& board, int row, std::string_view text, std::uint8_t attr);
// Clears the scrolling region with #ATTR and homes the cursor.
void consoleClearRegion(Board& board);
// Feeds one character to the ANSI interpreter; true while the sequence is
// still open.
bool consoleAnsi(Board& board, std::uint8_t c);

// To the console alone.
void consolePrint(Board& board, const char* format, ...) VARX_PRINTF(2, 3);
// Something the sysop must hear of: a line on the console, and on standard
// error as well when that is no terminal (a service's journal).
void sysopNotice(Board& board, const char* format, ...) VARX_PRINTF(2, 3);
// Centred in 80 columns on the current console row, in the #ATTR attribute.
void consoleCentred(Board& board, const char* format, ...) VARX_PRINTF(2, 3);

// `fmt` filled in from `args`, at most 255 characters.
std::string formatText(const char* fmt, va_list args);

}  // namespace varx
