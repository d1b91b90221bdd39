#include "store/fatal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board.h"
#include "device/modem.h"
#include "device/sysop_console.h"
#include "device/trap.h"
#include "io/output.h"
#include "platform/files.h"
#include "store/data_files.h"
#include "store/table_files.h"

namespace varx {

namespace {
// Waits up to `ms` for the line's transmit queue to empty.
void drainLine(Board& board, int ms) {
  board.devices.line.flush();
  for (int waited = 0; waited < ms && !board.devices.line.sent(); waited += 100) {
    board.devices.clock.sleep(100);
    board.devices.line.flush();
  }
}
}  // namespace

void fatalError(Board& board, std::string_view message) {
  // A fault while saving the tables below must not start a second crash.
  if (board.crashing) std::_Exit(1);
  board.crashing = true;

  drainLine(board, 8000);
  board.devices.line.setDtr(false);
  board.devices.clock.sleep(500);
  board.devices.line.setDtr(true);
  board.devices.clock.sleep(500);

  closeTrapFile(board);
  closeDataFiles(board);
  writeWholeFile("crash.vrx", message);
  saveTables(board);

  board.io.output.consoleAttr = 7;
  board.devices.console.screen().clear(7);
  consolePrint(board, "F\na\nt\na\nl\n \nS\ny\ns\nt\ne\nm\n \nC\nr\na\ns\nh\n");
  std::string crashText(message);
  consolePrint(board, " %s\n", crashText.c_str());
  board.devices.console.refresh();
  // Without a terminal the crash screen is seen by nobody: say it in the
  // service's log as well.
  if (!::isatty(STDERR_FILENO)) std::fprintf(stderr, "Fatal System Crash: %s\n", crashText.c_str());

  board.devices.line.setDtr(false);
  drainLine(board, 6000);
  board.devices.line.close();
  board.devices.speaker.off();
  std::exit(1);
}

}  // namespace varx
