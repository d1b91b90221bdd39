// What the door files need from other parts of the board: the speed of the
// call, the console's chat switch and the printer capture. The line
// counters are the modem layer's (device/modem.h).
#pragma once

namespace varx {

class Board;

// The speed index of this call, as the serial driver keeps it.
int callSpeedIndex(const Board& board);
// The console's chat-off switch (F9).
bool consoleChatOff(const Board& board);
void setConsoleChatOff(Board& board, bool off);
// Output capture to the printer file.
void setPrinterCapture(Board& board, bool on);

}  // namespace varx
