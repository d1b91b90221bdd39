#include "doors/door_links.h"

#include "main/board.h"

namespace varx {

// STAND-IN: the serial driver keeps no speed of its own yet; the start speed
// is the speed of every call.
int callSpeedIndex(const Board& board) {
  return board.config.initBaud;
}

bool consoleChatOff(const Board& board) {
  return board.sysopConsole.chatOff;
}
void setConsoleChatOff(Board& board, bool off) {
  board.sysopConsole.chatOff = off;
}

// Capture starts only with the printer file open (the console's Alt-P opens
// it); stopping always works.
void setPrinterCapture(Board& board, bool on) {
  board.output.printerOn = on && board.output.printerFile != nullptr;
}

}  // namespace varx
