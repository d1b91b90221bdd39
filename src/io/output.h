// The output layer: all text reaches the caller, the console and the printer
// file through these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "device/console_writer.h"
#include "platform/printf_format.h"

namespace varx {

class Board;

void setRouting(Board& board);
void putChar(Board& board, std::uint8_t c);
void newLine(Board& board);
void putWord(Board& board, std::string_view word);
// Splits off the next word of a text: the length of its first word.
using WordSplitter = std::size_t (*)(std::string_view text);
// Shows a text a word at a time, `nextWord` telling where words end, with
// the check for a key between words, while output runs (normal, jump or
// uninterruptible); the rest is dropped when the check says stop.
void putWords(Board& board, std::string_view text, WordSplitter nextWord);
// putWords with words of leading blanks, the non-blank run and trailing
// blanks, at most 256 characters.
void putText(Board& board, std::string_view text);

// Formats into a 256-byte buffer and shows it with putText.
void printText(Board& board, const char* format, ...) VARX_PRINTF(2, 3);
// As printText; with ANSI on the first "<" and the next ">" become bold on
// and off.
void printHighlight(Board& board, const char* format, ...) VARX_PRINTF(2, 3);
// Colour code `code`, the text, then colour code 0.
void printColour(Board& board, char code, const char* format, ...) VARX_PRINTF(3, 4);

// The in-band colour code `code` (the character after Ctrl-A).
void setColour(Board& board, std::uint8_t code);
// Looks for a key from the caller while output runs; true when the current
// text must stop.
bool checkPause(Board& board);
bool morePrompt(Board& board);

void echoKey(Board& board, std::uint8_t c);
void endInputLine(Board& board);
void backspaceErase(Board& board);

// Output capture to the printer file. Capture starts only with the printer
// file open (the console's Alt-P opens it); stopping always works.
void setPrinterCapture(Board& board, bool on);

}  // namespace varx
