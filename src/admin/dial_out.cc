// The sysop's dial-out terminal: the console talks straight to the modem
// until Ctrl-Q.
#include "admin/dial_out.h"

#include <cstdint>

#include "board/board.h"
#include "device/modem.h"
#include "device/sysop_console.h"
#include "doors/applications.h"
#include "io/output.h"
#include "net/exchange.h"

namespace varx {

namespace {

constexpr std::uint8_t kCtrlB = 2;
constexpr std::uint8_t kCtrlD = 4;
constexpr std::uint8_t kCtrlE = 5;
constexpr std::uint8_t kCtrlN = 14;
constexpr std::uint8_t kCtrlQ = 17;
constexpr std::uint8_t kCtrlU = 21;

// Shows a character from the modem in the dial-out terminal.
void showModemCharacter(Board& board, std::uint8_t c) {
  if (board.io.output.debugMode) c &= 0x7F;
  if (c == '\r') return;
  if (c == '\n') {
    consolePrint(board, "\n");
    return;
  }
  // What the modem sent must not go back to it.
  bool terminal = board.devices.modem.terminalMode;
  board.devices.modem.terminalMode = false;
  putChar(board, c);
  board.devices.modem.terminalMode = terminal;
}

std::uint8_t waitConsoleKey(Board& board) {
  while (!consoleKeyWaiting(board) && !board.caller.flags.exitRequest) waitOnLine(board, 1000);
  return consoleReadKey(board);
}

void shell(Board& board) {
  dosShell(board, false);
}

// The shell and the exchange by hand talk to the line in their own way:
// what the board writes meanwhile is not typed at the modem.
template <typename Work>
void awayFromTerminal(Board& board, Work work) {
  board.devices.modem.terminalMode = false;
  work(board);
  board.devices.modem.terminalMode = true;
}

// A console key in the dial-out terminal; false for Ctrl-Q.
bool terminalKey(Board& board, std::uint8_t key) {
  if (board.io.output.debugMode) consolePrint(board, "%c", key);
  switch (key) {
    case kCtrlQ:
      return false;
    case kCtrlB: {
      consolePrint(board, "New baud rate [0-4]: ");
      std::uint8_t choice = waitConsoleKey(board);
      consolePrint(board, "\n");
      if (choice >= '0' && choice <= '4') setSpeed(board, choice - '0');
      break;
    }
    case kCtrlD:
    case kCtrlU:
      break;
    case kCtrlE:
      if (board.caller.session.sysop || !consoleLocked(board)) awayFromTerminal(board, shell);
      break;
    case kCtrlN:
      awayFromTerminal(board, exchangeByHand);
      break;
    default:
      modemWrite(board, key);
      board.devices.line.flush();
  }
  return true;
}

}  // namespace

void dialOut(Board& board) {
  board.caller.flags.outputState = kOutputUninterruptible;
  printText(board, "  Now in dial out mode, Control-Q to exit.\n\n ");
  cycleDtr(board);
  board.devices.modem.dtrDropped = false;
  setSpeed(board, board.settings.config.initBaud);
  activityStep(board);
  modemCommand(board, board.settings.config.dialInit.view());
  modemCommand(board, "\r");
  board.devices.clock.sleep(1000);
  board.devices.modem.terminalMode = true;
  while (!board.caller.flags.exitRequest) {
    if (consoleKeyWaiting(board)) {
      if (!terminalKey(board, consoleReadKey(board))) break;
    } else if (portReceived(board)) {
      showModemCharacter(board, portGet(board));
    } else {
      waitOnLine(board, 1000);
    }
  }
  board.devices.modem.terminalMode = false;
  modemReset(board);
  newLine(board);
  board.caller.flags.outputState = kOutputNormal;
}

}  // namespace varx
