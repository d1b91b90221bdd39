#include "doors/door_links.h"

#include "board/board.h"

namespace varx {

// The modem layer sets the speed index when a call connects (the result
// code, or #DUMB_MODEM's way of learning it) and sets #INIT_BAUD again at
// every reset, so during a call it is that call's speed.
int callSpeedIndex(const Board& board) {
  return board.modem.speedIndex;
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
