// The serial driver and the modem layer over the board's Line.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "board/modem_state.h"
#include "device/line_speeds.h"

namespace varx {

class Board;

// Driver operations on the port of the board's line.
// 0 opened, 1 port number not 1 to 4, 2 nothing answers, 3 already open.
int portOpen(Board& board, int port);
void portClose(Board& board);
void portSpeed(Board& board, long bitsPerSecond);
void portFormat(Board& board, int format, int stopBits);
void portDtr(Board& board, bool on);
void portPut(Board& board, std::uint8_t byte);
std::uint8_t portGet(Board& board);
bool portReceived(Board& board);
bool portSent(Board& board);
bool portRoom(Board& board);
bool portCarrier(Board& board);
bool portRing(Board& board);

// Opens the port of #MDATA; a failure is shown on the console with its cause.
void openPort(Board& board);
// Waits up to 6 seconds for the transmit queue, then closes the port.
void closePort(Board& board);
void setSpeed(Board& board, int speedIndex);
// One byte to the caller, when the routing lets it through.
void modemWrite(Board& board, std::uint8_t byte);
// A run of bytes, as modemWrite of each in turn.
void modemWrite(Board& board, std::span<const std::uint8_t> bytes);
// A command string with modem output forced on.
void modemCommand(Board& board, std::string_view text);
void dropDtr(Board& board);
void cycleDtr(Board& board);
// Hangs up and sets the modem up again.
void modemReset(Board& board);
void modemOffHook(Board& board);
// False when the line changed: carrier lost, or a call put on line.
bool carrierWatch(Board& board);
// A key is waiting at the console or, on a call (not in console mode), from
// the caller. Function keys at the console are served on the way.
bool keyWaiting(Board& board);
// keyWaiting() for the check between two words of output: the line is asked
// once for a key and for the carrier, and a caller who has gone is noticed
// (output to one would otherwise run to its end); not while the page is
// full, when the More prompt asks anyway. On a line that answers more than
// one word per look, the words between two looks find nothing waiting.
bool keyWaitingBetweenWords(Board& board, bool pageFull);
// How many checks between words to come find nothing waiting without a
// look at the console or the line.
int wordsWithoutLook(const Board& board);
void goOnLine(Board& board);
void carrierLoss(Board& board);
// A result line from the modem, without its line end.
bool readResult(Board& board, std::string& line);
// One wait of at most `ms` (in short slices), woken early by the line and
// the keyboard.
void waitOnLine(Board& board, int ms);

// The counts of this call shown by Read Status and handed to doors:
// characters written to the modem, and keys read by the input layer (from
// the modem or the console).
long charactersSent(const Board& board);
long charactersReceived(const Board& board);
void setCharactersSent(Board& board, long count);
void setCharactersReceived(Board& board, long count);
void clearLineCounts(Board& board);

}  // namespace varx
