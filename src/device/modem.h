// The modem layer over the serial line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varx {

class Board;

// Opens the port of #MDATA; reports a failure on the console.
void openPort(Board& board);
// Waits up to 6 seconds for the transmit queue, then closes the port.
void closePort(Board& board);
void setSpeed(Board& board, int speedIndex);
// One byte to the caller, when the routing lets it through.
void modemWrite(Board& board, std::uint8_t byte);
// A command string with modem output forced on.
void modemCommand(Board& board, std::string_view text);
void dropDtr(Board& board);
void cycleDtr(Board& board);
// Hangs up and sets the modem up again.
void modemReset(Board& board);
void modemOffHook(Board& board);
// False when the line changed: carrier lost, or a call put on line.
bool carrierWatch(Board& board);
void goOnLine(Board& board);
void carrierLoss(Board& board);
// A result line from the modem, without its line end.
bool readResult(Board& board, std::string& line);

// Bits per second of a speed index 0..6.
long speedOfIndex(int speedIndex);

}  // namespace varx
