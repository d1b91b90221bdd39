#include "io/output.h"

#include <cstdarg>
#include <cstdio>

#include "device/modem.h"
#include "main/board.h"

namespace varx {

void setRouting(Board& board) {
  board.output.modemOutput = board.flags.onLine;
  board.output.consoleOutput = true;
}

void putChar(Board& board, std::uint8_t c) {
  Screen& screen = board.console.screen();
  if (c == '\n') {
    screen.cursorColumn = 0;
    if (++screen.cursorRow >= Screen::kRows - 1) {
      screen.scrollUp(0, Screen::kRows - 2, board.output.consoleAttr);
      screen.cursorRow = Screen::kRows - 2;
    }
  } else if (c >= 32) {
    screen.at(screen.cursorRow, screen.cursorColumn) = Cell{c, board.output.consoleAttr};
    if (++screen.cursorColumn >= Screen::kColumns) putChar(board, '\n');
  }
  modemWrite(board, c);
}

void newLine(Board& board) {
  setRouting(board);
  putChar(board, '\n');
}

void putWord(Board& board, std::string_view word) {
  for (char c : word) c == '\n' ? newLine(board) : putChar(board, static_cast<std::uint8_t>(c));
}
void putText(Board& board, std::string_view text) { putWord(board, text); }

namespace {
void vprint(Board& board, const char* format, va_list args) {
  char buffer[256];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  putText(board, buffer);
}
}  // namespace

void printText(Board& board, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint(board, format, args);
  va_end(args);
}
void printHighlight(Board& board, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint(board, format, args);
  va_end(args);
}
void printColour(Board& board, char code, const char* format, ...) {
  (void)code;
  va_list args;
  va_start(args, format);
  vprint(board, format, args);
  va_end(args);
}
void consolePrint(Board& board, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint(board, format, args);
  va_end(args);
}
void consoleCentred(Board& board, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint(board, format, args);
  va_end(args);
}
void setColour(Board& board, std::uint8_t code) { (void)board, (void)code; }
bool checkPause(Board& board) {
  (void)board;
  return false;
}
bool morePrompt(Board& board) {
  (void)board;
  return false;
}
void echoKey(Board& board, std::uint8_t c) { putChar(board, c); }
void endInputLine(Board& board) { newLine(board); }
void backspaceErase(Board& board) {
  putChar(board, 8);
  putChar(board, ' ');
  putChar(board, 8);
}

}  // namespace varx
