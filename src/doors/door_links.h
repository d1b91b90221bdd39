// What the door files need from parts of the board that are not built yet:
// the speed of the call, the serial counters, the console's chat switch and
// the printer capture.
//
// STAND-IN: each forwards to its part once that part is merged; until then
// the door files stay whole and testable.
#pragma once

namespace varx {

class Board;

// The speed index of this call (Part of the serial driver).
int callSpeedIndex(const Board& board);
// Characters sent to and received from the modem during this call.
long charactersSent(const Board& board);
long charactersReceived(const Board& board);
void setCharactersSent(Board& board, long count);
void setCharactersReceived(Board& board, long count);
// The console's chat-off switch (F9).
bool consoleChatOff(const Board& board);
void setConsoleChatOff(Board& board, bool off);
// Output capture to the printer file.
void setPrinterCapture(Board& board, bool on);

}  // namespace varx
