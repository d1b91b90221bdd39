// The least modem layer that lets the board talk over a line that is already
// connected; the Hayes dialogue and the carrier watch replace it.
#include "device/modem.h"

#include "io/output.h"
#include "main/board.h"

namespace varx {

long speedOfIndex(int speedIndex) {
  static constexpr long kSpeeds[] = {300, 1200, 2400, 4800, 9600, 19200, 38400};
  return speedIndex >= 0 && speedIndex < 7 ? kSpeeds[speedIndex] : 300;
}

void openPort(Board& board) {
  if (!board.line.isOpen() && board.line.open() != 0)
    consolePrint(board, "Can't open the serial port: %s\n", board.line.error().c_str());
}

void closePort(Board& board) {
  board.line.flush();
  board.line.close();
}

void setSpeed(Board& board, int speedIndex) {
  openPort(board);
  board.line.setSpeed(speedOfIndex(speedIndex));
  board.line.setFormat(0, 1);
}

void modemWrite(Board& board, std::uint8_t byte) {
  if (!board.output.modemOutput) return;
  board.line.put(byte);
}

void modemCommand(Board& board, std::string_view text) {
  for (char c : text) board.line.put(static_cast<std::uint8_t>(c));
  board.line.flush();
}

void dropDtr(Board& board) {
  if (board.commandLine.shellMode) return;
  board.line.setDtr(false);
  board.clock.sleep(500);
}

void cycleDtr(Board& board) {
  board.line.flush();
  board.line.setDtr(false);
  board.line.setDtr(true);
  board.clock.sleep(500);
}

void modemReset(Board& board) {
  bool carrier = board.line.carrier();
  board.flags.onLine = board.flags.carrierSeen = carrier;
  if (!board.commandLine.shellMode) cycleDtr(board);
}

void modemOffHook(Board& board) {
  modemReset(board);
  modemCommand(board, "ATM0H1\r");
}

void goOnLine(Board& board) {
  board.flags.onLine = board.flags.carrierSeen = board.flags.newCaller = 1;
  board.flags.carrierLost = 0;
}

void carrierLoss(Board& board) {
  board.flags.outputState = kOutputStop;
  board.flags.onLine = board.flags.carrierSeen = 0;
  board.flags.carrierLost = 1;
  if (board.commandLine.shellMode) board.flags.exitRequest = 1;
  modemReset(board);
}

bool carrierWatch(Board& board) {
  bool carrier = board.line.carrier();
  if (carrier == static_cast<bool>(board.flags.carrierSeen) || board.flags.pendingCall)
    return true;
  if (carrier) {
    if (!board.flags.localSession) {
      goOnLine(board);
      board.flags.pendingCall = 0;
      return false;
    }
    board.flags.pendingCall = 1;
    return true;
  }
  carrierLoss(board);
  return false;
}

bool readResult(Board& board, std::string& line) {
  line.clear();
  while (board.line.received() && line.size() < 40) {
    std::uint8_t c = board.line.get();
    if (c == '\r' || c == '\n') return true;
    line += static_cast<char>(c);
  }
  return false;
}

}  // namespace varx
