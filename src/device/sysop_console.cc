// The console's function keys as far as the board needs them so far: Alt-X
// ends the board at the command prompt.
#include "device/sysop_console.h"

#include "io/input.h"
#include "io/output.h"
#include "main/board.h"

namespace varx {

namespace {
void serveFunctionKey(Board& board, PcKey key) {
  if (key.scan == scan::altLetter('X') &&
      (board.flags.inputContext == 1 || board.flags.inputContext == 2)) {
    if (!board.flags.loggedIn) {
      printText(board, "\n\nExit to MS-DOS\n");
      board.flags.exitRequest = 1;
    } else if (askYesNo(board, "Exit to MS-DOS", 0) == kYes) {
      board.flags.exitRequest = 1;
    }
  }
}
}  // namespace

bool consoleKeyWaiting(Board& board) {
  while (board.console.keyWaiting()) {
    if (board.input.consoleKeyPending) return true;
    PcKey key = board.console.readKey();
    if (key.ascii != 0) {
      board.input.pendingKey = key.ascii;
      board.input.consoleKeyPending = true;
      return true;
    }
    serveFunctionKey(board, key);
  }
  return board.input.consoleKeyPending;
}

std::uint8_t consoleReadKey(Board& board) {
  if (!consoleKeyWaiting(board)) return 0;
  board.input.consoleKeyPending = false;
  return board.input.pendingKey;
}

void activityStep(Board& board) { (void)board; }
void idleStep(Board& board) { board.console.refresh(); }

void clearConsole(Board& board) {
  Screen& screen = board.console.screen();
  for (int row = 0; row < Screen::kRows - 1; ++row)
    for (int column = 0; column < Screen::kColumns; ++column)
      screen.at(row, column) = Cell{' ', board.config.attr};
  screen.cursorRow = screen.cursorColumn = 0;
}

void setUpConsoleScreen(Board& board) { clearConsole(board); }

}  // namespace varx
