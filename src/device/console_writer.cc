/*
 * Turns characters into cells of the console screen. Text is split into printable runs, which are
 * drawn a row at a time, and other characters, which go one by one through the control character
 * and escape sequence handling. Both ways share the cursor, the current attribute and the writer
 * state kept in the board, and must leave the cursor in the same place for the same text.
 * Formatted messages are built first and then take the same path, except centred ones, which are
 * put straight into their row.
 */
#include "device/console_writer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "board/board.h"
#include "device/tone.h"

namespace varx {

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::size_t kFormatSize = 256;
constexpr int kLastColumn = Screen::kColumns - 1;

// The drawing code uses the cursor as a cell index without a check, so it has to be brought inside
// the screen first.
void clampCursor(Screen& screen) {
  screen.cursorRow = std::clamp(screen.cursorRow, 0, Screen::kRows - 1);
  screen.cursorColumn = std::clamp(screen.cursorColumn, 0, kLastColumn);
}

// Down one row; on the last row of the region the region scrolls instead.
void lineDown(Board& board) {
  Screen& screen = board.devices.console.screen();
  int bottom = board.io.output.consoleWriter.regionBottom;
  // A cursor below the region also counts as being at its end: the region scrolls and the cursor
  // is pulled up to its last row.
  if (screen.cursorRow >= bottom) {
    screen.scrollUp(0, bottom, board.io.output.consoleAttr);
    screen.cursorRow = bottom;
  } else {
    ++screen.cursorRow;
  }
}

// Only the cursor moves; the character it steps back onto stays until something is drawn over it.
void backspace(Board& board) {
  Screen& screen = board.devices.console.screen();
  if (screen.cursorColumn > 0) {
    --screen.cursorColumn;
  } else if (board.io.output.consoleWriter.lastChar != '\n' && screen.cursorRow > 0) {
    // The line was filled and wrapped: back into its last column.
    --screen.cursorRow;
    screen.cursorColumn = kLastColumn;
  }
}

void draw(Board& board, std::uint8_t c) {
  Screen& screen = board.devices.console.screen();
  screen.at(screen.cursorRow, screen.cursorColumn) = Cell{c, board.io.output.consoleAttr};
  // The wrap happens as soon as the last column is filled, so a character in the last cell of the
  // region scrolls it at once.
  if (screen.cursorColumn == kLastColumn) {
    screen.cursorColumn = 0;
    lineDown(board);
  } else {
    ++screen.cursorColumn;
  }
}

// The numeric parameters of the open sequence; missing ones are 0.
struct AnsiParams {
  std::array<int, 16> value{};
  int count = 0;
  // An explicit 0 counts as missing too, so a move by 0 goes one step and position 0 becomes 1.
  int get(int i, int fallback) const { return i < count && value[i] != 0 ? value[i] : fallback; }
};

// Expects digits and semicolons only, which is all that consoleAnsi stores. "10;20" gives 10 and
// 20, and ";5" gives 0 and 5. Parameters after the sixteenth are ignored.
AnsiParams parseParams(const ConsoleWriterState& w) {
  AnsiParams p;
  if (w.ansiLength == 0) return p;
  p.count = 1;
  for (std::size_t i = 0; i < w.ansiLength; ++i) {
    char c = w.ansiText[i];
    if (c == ';') {
      if (p.count == static_cast<int>(p.value.size())) break;
      ++p.count;
    } else {
      int& v = p.value[p.count - 1];
      // The cap keeps a long row of digits from overflowing the int.
      v = std::min(v * 10 + (c - '0'), 9999);
    }
  }
  return p;
}

void ansiAttributes(Board& board, const AnsiParams& p) {
  std::uint8_t& attr = board.io.output.consoleAttr;
  // A sequence without parameters runs the loop once with 0, which resets the attribute.
  // Parameters apply from left to right: from 0x07, "1;31;44" gives 0x0F, then 0x0C, then 0x1C.
  for (int i = 0; i < std::max(p.count, 1); ++i) {
    int v = i < p.count ? p.value[i] : 0;
    if (v == 0) {
      attr = board.settings.config.attr;
    } else if (v == 1) {
      attr |= 0x08;
    } else if (v == 4) {
      attr |= 0x01;
    } else if (v == 5) {
      attr |= 0x80;
    } else if (v == 7) {
      attr = board.settings.config.wAttr;
    } else if (v >= 30 && v <= 37) {
      // The mask keeps intensity, background and blink; the one for the background below keeps
      // blink and the whole foreground.
      attr = static_cast<std::uint8_t>((attr & 0xF8) | kAnsiToPcColour[v - 30]);
    } else if (v >= 40 && v <= 47) {
      attr = static_cast<std::uint8_t>((attr & 0x8F) | (kAnsiToPcColour[v - 40] << 4));
    }
  }
}

// Starts with the cell under the cursor and leaves the cursor there. The blanks get the current
// attribute, unlike those of consoleClearRegion.
void clearToEndOfLine(Board& board) {
  Screen& screen = board.devices.console.screen();
  for (int column = screen.cursorColumn; column < Screen::kColumns; ++column)
    screen.at(screen.cursorRow, column) = Cell{' ', board.io.output.consoleAttr};
}

void runSequence(Board& board, char final) {
  ConsoleWriterState& w = board.io.output.consoleWriter;
  Screen& screen = board.devices.console.screen();
  AnsiParams p = parseParams(w);
  int n = p.get(0, 1);
  switch (final) {
    case 'A':
      screen.cursorRow = std::max(0, screen.cursorRow - n);
      break;
    case 'B':
      // The inner minimum stops at the region's last row; the outer maximum keeps a cursor already
      // below the region from being moved up.
      screen.cursorRow = std::max(screen.cursorRow, std::min(w.regionBottom, screen.cursorRow + n));
      break;
    case 'C':
      // Wraps within the same row: column 78 plus 5 ends in column 3.
      screen.cursorColumn = (screen.cursorColumn + n) % Screen::kColumns;
      break;
    case 'D':
      screen.cursorColumn = std::max(0, screen.cursorColumn - n);
      break;
    case 'H':
    case 'f': {
      int row = p.get(0, 1);
      int column = p.get(1, 1);
      // Positions count from 1. One outside the screen is ignored as a whole, not moved to the
      // nearest edge.
      if (row <= Screen::kRows && column <= Screen::kColumns) {
        screen.cursorRow = row - 1;
        screen.cursorColumn = column - 1;
      }
      break;
    }
    case 'J':
      // The parameter is not looked at: every form clears the whole region and homes the cursor.
      consoleClearRegion(board);
      break;
    case 'K':
      clearToEndOfLine(board);
      break;
    case 'm':
      ansiAttributes(board, p);
      break;
    default:
      if (board.io.output.debugMode) {
        char text[80];
        std::snprintf(text, sizeof text, "[%.*s%c %d %d %d ", static_cast<int>(w.ansiLength),
                      w.ansiText.data(), final, p.value[0], p.value[1], p.value[2]);
        // consoleAnsi has closed the sequence by now, so this text is drawn and not taken for more
        // parameters.
        consoleWrite(board, text);
      }
  }
}

bool isLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool consoleAnsi(Board& board, std::uint8_t c) {
  ConsoleWriterState& w = board.io.output.consoleWriter;
  // An escape inside an open sequence drops what was collected and starts afresh.
  if (c == kEsc) {
    w.ansiOpen = true;
    w.ansiBracket = false;
    w.ansiLength = 0;
    return true;
  }
  if (!w.ansiOpen) return false;
  if (!w.ansiBracket) {
    // Anything but a bracket ends the sequence here, and consoleWrite does not draw that
    // character.
    w.ansiBracket = c == '[';
    w.ansiOpen = w.ansiBracket;
    return w.ansiOpen;
  }
  if ((c >= '0' && c <= '9') || c == ';') {
    // Characters beyond the buffer are lost, but the sequence stays open and runs with the
    // parameters that fitted.
    if (w.ansiLength < w.ansiText.size()) w.ansiText[w.ansiLength++] = static_cast<char>(c);
    return true;
  }
  // Other characters inside a sequence are skipped, so the question mark in "[?25h" does not end
  // it.
  if (!isLetter(c)) return true;
  w.ansiOpen = false;
  clampCursor(board.devices.console.screen());
  runSequence(board, static_cast<char>(c));
  return false;
}

void consoleWrite(Board& board, std::uint8_t c) {
  OutputLayerState& out = board.io.output;
  if (c == 7 && !out.consoleBell) return;
  // This comes before the consoleScreen test, so the interpreter stays in step with the text while
  // the screen is switched off.
  if (c == kEsc || out.consoleWriter.ansiOpen) {
    out.consoleWriter.ansiOpen = consoleAnsi(board, c);
    return;
  }
  if (c == 26 || !out.consoleScreen) return;
  Screen& screen = board.devices.console.screen();
  clampCursor(screen);
  switch (c) {
    case '\n':
      screen.cursorColumn = 0;
      lineDown(board);
      break;
    case '\r':
      screen.cursorColumn = 0;
      break;
    case 8:
      backspace(board);
      break;
    case 7:
      consoleBell(board);
      break;
    default:
      draw(board, c);
  }
  // backspace() needs this to tell a line that wrapped from one that a newline ended.
  out.consoleWriter.lastChar = c;
}

namespace {

bool drawsAsItIs(const Board& board) {
  return !board.io.output.consoleWriter.ansiOpen && board.io.output.consoleScreen;
}

// How many characters from the start of `text` are drawn as they are.
std::size_t drawnRun(const Board& board, std::string_view text) {
  if (!drawsAsItIs(board)) return 0;
  std::size_t n = 0;
  while (n < text.size() && text[n] >= ' ' && text[n] <= '~') ++n;
  return n;
}

// Printable characters, row by row, as draw() would put each.
void drawRun(Board& board, std::string_view run) {
  Screen& screen = board.devices.console.screen();
  clampCursor(screen);
  board.io.output.consoleWriter.lastChar = static_cast<std::uint8_t>(run.back());
  const std::uint8_t attr = board.io.output.consoleAttr;
  while (!run.empty()) {
    // From column 70, 25 characters go as 10 to the end of the row and 15 on the next, leaving the
    // cursor in column 15.
    std::size_t n = std::min<std::size_t>(run.size(), Screen::kColumns - screen.cursorColumn);
    Cell* cell = &screen.at(screen.cursorRow, screen.cursorColumn);
    for (std::size_t i = 0; i < n; ++i) cell[i] = Cell{static_cast<std::uint8_t>(run[i]), attr};
    run.remove_prefix(n);
    if (screen.cursorColumn + static_cast<int>(n) == Screen::kColumns) {
      screen.cursorColumn = 0;
      lineDown(board);
    } else {
      screen.cursorColumn += static_cast<int>(n);
    }
  }
}

}  // namespace

void consoleWrite(Board& board, std::string_view text) {
  while (!text.empty()) {
    // Looked at anew on each pass, because the single character written before may have opened or
    // closed a sequence. Each pass takes at least one character, so the loop ends.
    std::size_t run = drawnRun(board, text);
    if (run == 0) {
      consoleWrite(board, static_cast<std::uint8_t>(text.front()));
      text.remove_prefix(1);
      continue;
    }
    drawRun(board, text.substr(0, run));
    text.remove_prefix(run);
  }
}

void consoleWritePrintable(Board& board, std::string_view text) {
  if (text.empty()) return;
  // With a sequence open, even printable characters belong to it and must go through the
  // interpreter.
  if (drawsAsItIs(board))
    drawRun(board, text);
  else
    consoleWrite(board, text);
}

// Control codes are not obeyed here but stored as cells. A row off the screen is ignored, text
// past the last column is cut, and cells to the right of shorter text keep their content.
void consoleWriteRow(Board& board, int row, std::string_view text, std::uint8_t attr) {
  if (row < 0 || row >= Screen::kRows) return;
  Screen& screen = board.devices.console.screen();
  std::size_t n = std::min<std::size_t>(text.size(), Screen::kColumns);
  for (std::size_t i = 0; i < n; ++i)
    screen.at(row, static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), attr};
}

void consoleClearRegion(Board& board) {
  Screen& screen = board.devices.console.screen();
  int bottom = std::clamp(board.io.output.consoleWriter.regionBottom, 0, Screen::kRows - 1);
  for (int row = 0; row <= bottom; ++row)
    for (int column = 0; column < Screen::kColumns; ++column)
      screen.at(row, column) = Cell{' ', board.settings.config.attr};
  screen.cursorRow = screen.cursorColumn = 0;
}

std::string formatText(const char* fmt, va_list args) {
  char buffer[kFormatSize];
  int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
  if (n < 0) return {};
  // vsnprintf returns the length the whole text would have had: for 300 only the 255 characters in
  // the buffer may be copied.
  return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), kFormatSize - 1));
}

void consolePrint(Board& board, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = formatText(fmt, args);
  va_end(args);
  consoleWrite(board, text);
}

void sysopNotice(Board& board, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = formatText(fmt, args);
  va_end(args);
  consoleWrite(board, "\n" + text + "\n");
  // On a terminal the console line is enough, and the copy to standard error is left out.
  if (::isatty(STDERR_FILENO)) return;
  std::fprintf(stderr, "varx: %s\n", text.c_str());
  std::fflush(stderr);
}

void consoleCentred(Board& board, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = formatText(fmt, args);
  va_end(args);
  // A text of 20 characters gets 30 blanks in front; one as wide as the screen or wider gets none
  // and is cut by consoleWriteRow.
  std::size_t pad = text.size() < Screen::kColumns ? (Screen::kColumns - text.size()) / 2 : 0;
  consoleWriteRow(board, board.devices.console.screen().cursorRow, std::string(pad, ' ') + text,
                  board.settings.config.attr);
}

}  // namespace varx
