// The calling side's way onto the partner's line: dialing the node's number
// and the login script that answers the partner's prompts.
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/board.h"
#include "device/modem.h"
#include "device/sysop_console.h"
#include "doors/program_runner.h"
#include "io/input.h"
#include "io/output.h"
#include "net/exchange.h"
#include "net/exchange_work.h"
#include "platform/text.h"

namespace varx {

namespace {

// The longest result word has 12 characters, so a line cut at 30 can never be mistaken for one.
constexpr std::size_t kResponseLength = 30;

// The modem's result words, in the order of their numbers.
constexpr const char* kResultWords[] = {
    "OK",           "CONNECT",     "RING", "NO CARRIER", "ERROR",
    "CONNECT 1200", "NO DIALTONE", "BUSY", "NO ANSWER",  "CONNECT 2400",
};
constexpr int kResultCount = static_cast<int>(sizeof kResultWords / sizeof kResultWords[0]);

// The numbers are positions in kResultWords, so reordering that table changes which results give
// up. The CONNECT results are absent because dialNode takes the held line itself, not the modem's
// word, as proof of a connection.
bool endsDialing(int result) {
  return result == 3 || result == 4 || result == 6 || result == 7 || result == 8;
}

// Whole seconds, rounded down: 30999 ms gives 30. Callers stop when this exceeds their limit, so a
// limit of 30 ends the wait at 31 seconds.
std::int64_t secondsSince(Devices& devices, std::int64_t startMs) {
  return (devices.clock.millis() - startMs) / 1000;
}

// Reads the modem for `ms`, showing what it says when debugging.
void drainModem(Board& board, int ms) {
  std::int64_t deadline = board.devices.clock.millis() + ms;
  for (;;) {
    while (portReceived(board)) {
      std::uint8_t c = portGet(board);
      if (board.io.output.debugMode) consolePrint(board, "%c", c);
    }
    std::int64_t left = deadline - board.devices.clock.millis();
    if (left <= 0) return;
    waitOnExchangeLine(board, static_cast<int>(left));
  }
}

// The number of a response line, or -1.
int decodeResponse(Board& board, const std::string& line) {
  bool debug = board.io.output.debugMode;
  if (debug) consolePrint(board, "\n(decoding response '%s')\n", shownName(line).c_str());
  for (int i = 0; i < kResultCount; ++i) {
    // The whole line must equal a word: "CONNECT 1200" gives 5, while "CONNECT 9600" gives -1 and
    // dialing goes on.
    if (sameIgnoringCase(line, kResultWords[i])) {
      if (debug) consolePrint(board, "\n(response was %d:%s)\n", i, kResultWords[i]);
      return i;
    }
  }
  if (debug) consolePrint(board, "(response not found)\n");
  return -1;
}

// What a console key during a wait means: the sysop stops the call.
bool consoleStopped(Board& board) {
  if (!consoleKeyWaiting(board)) return false;
  consoleReadKey(board);
  return true;
}

// The login script's wait: the partner has sent `text` (any case).
bool waitForText(Board& board, std::string_view text) {
  const NodeSettings& node = board.outside.net.node;
  if (board.io.output.debugMode) consolePrint(board, "Wait For (%s)", shownName(text).c_str());
  std::string recent;
  std::int64_t start = board.devices.clock.millis();
  for (;;) {
    while (portReceived(board)) {
      recent += static_cast<char>(portGet(board));
      // Only the last text.size() characters are kept, so the text is found wherever it starts:
      // waiting for "ogin:" while "Login:" arrives, the window goes from "Login" to "ogin:" and
      // matches. What follows the match stays unread for the next step.
      if (recent.size() > text.size()) recent.erase(0, recent.size() - text.size());
      if (sameIgnoringCase(recent, text)) return true;
    }
    if (text.empty()) return true;
    if (secondsSince(board.devices, start) > node.waitTimeout || consoleStopped(board) ||
        !lineHeld(board))
      return false;
    waitOnExchangeLine(board, 1000);
  }
}

void pauseReading(Board& board, std::string_view seconds) {
  if (board.io.output.debugMode) consolePrint(board, "Pause For (%s)", shownName(seconds).c_str());
  long n = std::strtol(std::string(seconds).c_str(), nullptr, 10);
  // Text with no leading number counts as 0, and the cap of 3600 seconds keeps the product within
  // an int. What arrives during the pause is dropped, so a later wait can't match it.
  drainModem(board, static_cast<int>(n < 0 ? 0 : n > 3600 ? 3600 : n) * 1000);
}

}  // namespace

bool dialNode(Board& board) {
  const NodeSettings& node = board.outside.net.node;
  const ConfigRecord& config = board.settings.config;
  bool debug = board.io.output.debugMode;
  discardLineInput(board);
  consolePrint(board, "\n \n Dialing...   ");
  if (debug) consolePrint(board, "(%s%s)", config.dialPref.c_str(), node.phone.c_str());
  setSpeed(board, node.speedIndex);
  modemCommand(board, config.dialInit.view());
  modemCommand(board, "\r");
  // Takes the reply to the init string off the line; an ERROR left unread from it would be decoded
  // below as the end of the dialing.
  drainModem(board, 1000);
  modemCommand(board, config.dialPref.view());
  modemCommand(board, node.phone.view());
  modemCommand(board, "\r");

  std::int64_t start = board.devices.clock.millis();
  std::string response;
  for (;;) {
    std::int64_t elapsed = secondsSince(board.devices, start);
    consolePrint(board, "\b\b%02ld", static_cast<long>(elapsed));
    if (elapsed > node.dialTimeout) {
      consolePrint(board, "timeout ");
      return false;
    }
    if (consoleStopped(board)) {
      consolePrint(board, "aborted ");
      return false;
    }
    // Tested before the next byte is read, so what arrives once the line is held is left for the
    // login script.
    if (lineHeld(board)) {
      consolePrint(board, "\b\bsuccess");
      return true;
    }
    if (!portReceived(board)) {
      waitOnExchangeLine(board, 1000);
      continue;
    }
    std::uint8_t c = portGet(board);
    if (c == '\r') continue;
    if (c != '\n') {
      // An over-long line keeps its start.
      if (response.size() < kResponseLength) response += static_cast<char>(c);
      continue;
    }
    // Modems put CR LF before a result as well as after it, so "\r\nBUSY\r\n" first yields an
    // empty line, ignored here, and then BUSY, which is 7 and ends the dialing.
    int result = response.empty() ? -1 : decodeResponse(board, response);
    if (result >= 0 && endsDialing(result)) {
      consolePrint(board, "failed: %s ", kResultWords[result]);
      return false;
    }
    response.clear();
  }
}

bool runLoginScript(Board& board) {
  consolePrint(board, "\n Logging in...");
  // The script holds the partner's password: its words go to the modem
  // and nowhere else.
  std::vector<std::string> words = splitArgs(board.outside.net.node.login.view());
  std::size_t i = 1;  // after the keyword
  while (i < words.size()) {
    char command = static_cast<char>(
        std::tolower(static_cast<unsigned char>(words[i].empty() ? '\0' : words[i][0])));
    // Only the first letter counts, in either case. An unknown word is skipped by itself, so the
    // word after it is tried as a command.
    if (command != 'w' && command != 's' && command != 'p' && command != '!') {
      ++i;
      continue;
    }
    if (i + 1 >= words.size()) break;
    const std::string& argument = words[i + 1];
    i += 2;
    switch (command) {
      case 'w':
        if (!waitForText(board, argument)) {
          consolePrint(board, "failed");
          return false;
        }
        break;
      case 's':
        modemCommand(board, argument);
        break;
      case 'p':
        pauseReading(board, argument);
        break;
      default:
        // The program's result is not looked at; only a failed wait ends the script early.
        runProgram(board, argument);
        break;
    }
  }
  consolePrint(board, "success\n\n");
  return true;
}

}  // namespace varx
