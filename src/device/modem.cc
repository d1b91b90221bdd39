#include "device/modem.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "device/call_window.h"
#include "device/console_writer.h"
#include "device/sysop_console.h"
#include "device/trap.h"

namespace varx {

namespace {

// A board run as a service has the journal on its standard error: what is
// wrong with its ports goes there too, a line at a time.
void tellJournal(std::string_view text) {
  if (::isatty(STDERR_FILENO)) return;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty())
      std::fprintf(stderr, "varx: %.*s\n", static_cast<int>(line.size()), line.data());
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

constexpr long kUartClock = 115200;
constexpr int kWriteWaitMs = 3000;
constexpr int kDrainBeforeDtrMs = 8000;
constexpr int kDrainBeforeCloseMs = 6000;
constexpr int kDtrSettleMs = 500;
constexpr int kFlickerMs = 2000;
constexpr int kModemReadMs = 4000;
constexpr std::size_t kResultLength = 40;
// Short slices, so that lines whose progress wakes no descriptor (a serial
// queue draining, a fake line in tests) are looked at often enough.
constexpr int kSliceMs = 100;

// Keeps an index inside kSpeedTable: -1 becomes 0 and 9 becomes 6, the last row.
int clampSpeedIndex(int speedIndex) {
  return speedIndex < 0 ? 0 : speedIndex >= kSpeedCount ? kSpeedCount - 1 : speedIndex;
}

bool consoleKeyPressed(Board& board) {
  return board.io.input.consoleKeyPending || board.devices.console.keyWaiting();
}

// Waits up to `ms` until `ready()` holds.
template <typename Ready>
bool waitForLine(Board& board, int ms, Ready ready) {
  std::int64_t deadline = board.devices.clock.millis() + ms;
  for (;;) {
    board.devices.line.flush();
    if (ready()) return true;
    std::int64_t left = deadline - board.devices.clock.millis();
    if (left <= 0) return false;
    waitOnLine(board, static_cast<int>(left));
  }
}

// A taker's verdict on the character it was given. readModem turns kDone into true and kGiveUp
// into false.
enum class Take { kMore, kDone, kGiveUp };

// Hands characters from the modem to `take` for up to `ms`, stopping early
// at a console key or, with `needCarrier`, when the carrier goes. True when
// `take` said the input was complete.
template <typename Taker>
bool readModem(Board& board, int ms, bool needCarrier, Taker take) {
  std::int64_t deadline = board.devices.clock.millis() + ms;
  while (!consoleKeyPressed(board) && (!needCarrier || portCarrier(board))) {
    if (portReceived(board)) {
      Take verdict = take(portGet(board));
      if (verdict != Take::kMore) return verdict == Take::kDone;
      continue;
    }
    std::int64_t left = deadline - board.devices.clock.millis();
    if (left <= 0) break;
    waitOnLine(board, static_cast<int>(left));
  }
  return false;
}

// #DUMB_MODEM 1: the caller presses Enter until the speed tried matches.
bool detectSpeed(Board& board) {
  while (portReceived(board)) portGet(board);
  for (int attempt = 0; attempt < 120 && portCarrier(board); ++attempt) {
    setSpeed(board, attempt % 3);
    for (int pause = 0; pause < 50; ++pause) {
      while (portReceived(board))
        if (portGet(board) == '\r') return true;
      board.devices.clock.sleep(10);
    }
  }
  return false;
}

// Gives an index into kSpeedTable. "CONNECT 2400" yields 2 at the '2'. In "CONNECT 300" the '3'
// and the zeros have no case, so the line end decides and yields 0, as it does for a bare
// "CONNECT".
int speedOfConnectDigit(std::uint8_t c) {
  switch (c) {
    case '\r':
    case '\n':
      return 0;
    case '1':
      return 1;
    case '2':
      return 2;
    case '4':
      return 3;
    case '9':
      return 4;
    default:
      return -1;
  }
}

// #DUMB_MODEM 3: the speed from the first digit after "C" of a verbal
// CONNECT line; -1 when none came.
int readConnectSpeed(Board& board) {
  bool debug = board.io.output.debugMode;
  if (debug) consolePrint(board, "[");
  bool seenC = false;
  int index = -1;
  readModem(board, kModemReadMs, true, [&](std::uint8_t c) {
    if (debug) consolePrint(board, "%c", c);
    if (!seenC) {
      seenC = c == 'C';
      if (seenC && debug) consolePrint(board, "@");
      return Take::kMore;
    }
    index = speedOfConnectDigit(c);
    return index < 0 ? Take::kMore : Take::kDone;
  });
  if (index >= 0 && debug) consolePrint(board, "]");
  return index;
}

// Sets the speed of a new connection as #DUMB_MODEM says. False when the
// speed is left to the modem's result codes, or could not be found.
bool learnSpeed(Board& board) {
  switch (board.settings.config.dumbModem) {
    case 0:
      return false;
    case 1:
      if (detectSpeed(board)) return true;
      modemReset(board);
      return false;
    case 2:
      setSpeed(board, portRing(board) ? 1 : 0);
      return true;
    case 3: {
      int index = readConnectSpeed(board);
      if (index >= 0) setSpeed(board, index);
      return true;
    }
    default:
      setSpeed(board, board.settings.config.initBaud);
      return true;
  }
}

// A count handed back by a door, kept within the 32-bit counters.
std::uint32_t countOf(long count) {
  // Tested before the cast, which would turn -1 into a huge number and so into the maximum. Where
  // long has 64 bits, 5000000000 becomes 4294967295.
  if (count < 0) return 0;
  return static_cast<unsigned long>(count) > UINT32_MAX ? UINT32_MAX
                                                        : static_cast<std::uint32_t>(count);
}

}  // namespace

void waitOnLine(Board& board, int ms) {
  board.devices.line.flush();
  board.devices.console.refresh();
  std::vector<pollfd> fds;
  if (board.devices.console.pollFd() >= 0)
    fds.push_back({board.devices.console.pollFd(), POLLIN, 0});
  board.devices.line.addPollFds(fds);
  board.devices.clock.wait(fds, ms < kSliceMs ? ms : kSliceMs);
}

long charactersSent(const Board& board) {
  return static_cast<long>(board.devices.modem.written);
}
long charactersReceived(const Board& board) {
  return static_cast<long>(board.io.input.inputCount);
}
void setCharactersSent(Board& board, long count) {
  board.devices.modem.written = countOf(count);
}
void setCharactersReceived(Board& board, long count) {
  board.io.input.inputCount = countOf(count);
}
void clearLineCounts(Board& board) {
  board.devices.modem.written = 0;
  board.io.input.inputCount = 0;
}

int portOpen(Board& board, int port) {
  if (port < 1 || port > 4) return 1;
  if (board.devices.line.isOpen()) return 3;
  board.devices.line.selectPort(port);
  if (board.devices.line.open() != 0) return 2;
  portFormat(board, 0, 1);
  return 0;
}

void portClose(Board& board) {
  board.devices.line.close();
}

void portSpeed(Board& board, long bitsPerSecond) {
  if (bitsPerSecond < 2) bitsPerSecond = 2;
  auto divisor = static_cast<std::uint16_t>(kUartClock / bitsPerSecond);
  board.devices.modem.divisor = divisor;
  board.devices.line.setSpeed(kUartClock / divisor);
}

void portFormat(Board& board, int format, int stopBits) {
  board.devices.line.setFormat(format, stopBits);
}
void portDtr(Board& board, bool on) {
  board.devices.line.setDtr(on);
}
// The line takes the byte whatever its queue holds; modemWrite does the
// waiting for room.
void portPut(Board& board, std::uint8_t byte) {
  board.devices.line.put(byte);
}
std::uint8_t portGet(Board& board) {
  return board.devices.line.get();
}
bool portReceived(Board& board) {
  return board.devices.line.received();
}
bool portSent(Board& board) {
  return board.devices.line.sent();
}
bool portRoom(Board& board) {
  return board.devices.line.room();
}
bool portCarrier(Board& board) {
  return board.devices.line.carrier();
}
bool portRing(Board& board) {
  return board.devices.line.ring();
}

void openPort(Board& board) {
  std::string notices = board.devices.line.takeNotices();
  if (!notices.empty()) {
    consolePrint(board, "%s", notices.c_str());
    tellJournal(notices);
  }
  int port = board.settings.config.mData;
  int result = portOpen(board, port);
  ModemState& modem = board.devices.modem;
  if (result == 0 || result == 3) {
    modem.shownOpenError.clear();
    return;
  }
  std::string why = result == 1 ? "there is no such port" : board.devices.line.error();
  if (why == modem.shownOpenError) return;
  modem.shownOpenError = why;
  char text[512];
  std::snprintf(text, sizeof text, "Can not open COM%d: %s\n", port, why.c_str());
  consolePrint(board, "%s", text);
  tellJournal(text);
}

void closePort(Board& board) {
  // The outcome is ignored: a queue that has not drained in time does not stop the close.
  waitForLine(board, kDrainBeforeCloseMs, [&] { return portSent(board); });
  portClose(board);
}

void setSpeed(Board& board, int speedIndex) {
  speedIndex = clampSpeedIndex(speedIndex);
  openPort(board);
  portSpeed(board, kSpeedTable[speedIndex].bitsPerSecond);
  portFormat(board, 0, 1);
  board.devices.modem.speedIndex = speedIndex;
  board.devices.modem.writeCheck = kSpeedTable[speedIndex].writeCheck;
}

namespace {

// Bytes written since the last look at the line's room: it is looked at
// before every writeCheck-th byte.
std::uint32_t sinceRoomCheck(const ModemState& modem) {
  return modem.written % modem.writeCheck;
}

// Whether modem writes pass now (the line's room is looked at when
// `roomCheck`); false after "Modem write failed!" was shown for a line whose
// queue did not move.
bool modemWritePasses(Board& board, bool roomCheck) {
  ModemState& modem = board.devices.modem;
  if (modem.reportingFailure) return false;
  if (!board.io.output.modemOutput && !modem.forceOutput && !modem.terminalMode) return false;
  if (roomCheck && !portRoom(board) &&
      !waitForLine(board, kWriteWaitMs, [&] { return portRoom(board); })) {
    modem.reportingFailure = true;
    consolePrint(board, "Modem write failed!\n");
    modem.reportingFailure = false;
    return false;
  }
  return true;
}

}  // namespace

void modemWrite(Board& board, std::uint8_t byte) {
  if (!modemWritePasses(board, sinceRoomCheck(board.devices.modem) == 0)) return;
  portPut(board, byte);
  if (board.settings.commandLine.outputPacing != 0) {
    // A paced character leaves at once, or the pause would mean nothing.
    board.devices.line.flush();
    board.devices.clock.sleep(board.settings.commandLine.outputPacing);
  }
  ++board.devices.modem.written;
}

void modemWrite(Board& board, std::span<const std::uint8_t> bytes) {
  ModemState& modem = board.devices.modem;
  // A run the line takes for sure meets no room check that could wait.
  if (!bytes.empty() && board.settings.commandLine.outputPacing == 0 &&
      modemWritePasses(board, false) && board.devices.line.putIfRoom(bytes)) {
    modem.written += static_cast<std::uint32_t>(bytes.size());
    return;
  }
  while (!bytes.empty()) {
    if (board.settings.commandLine.outputPacing != 0) {
      modemWrite(board, bytes.front());
      bytes = bytes.subspan(1);
      continue;
    }
    // The queue is checked where a byte at a time checks it: before every
    // writeCheck-th byte.
    std::uint32_t since = sinceRoomCheck(modem);
    if (!modemWritePasses(board, since == 0)) {
      bytes = bytes.subspan(1);
      continue;
    }
    // A wait for room may have let something else write meanwhile.
    if (since == 0) since = sinceRoomCheck(modem);
    std::size_t run = std::min<std::size_t>(bytes.size(), modem.writeCheck - since);
    board.devices.line.putBytes(bytes.first(run));
    modem.written += static_cast<std::uint32_t>(run);
    bytes = bytes.subspan(run);
  }
}

void modemCommand(Board& board, std::string_view text) {
  board.devices.modem.forceOutput = true;
  for (char c : text) modemWrite(board, static_cast<std::uint8_t>(c));
  board.devices.modem.forceOutput = false;
  board.devices.line.flush();
}

void dropDtr(Board& board) {
  board.devices.modem.dtrDropped = true;
  if (board.settings.commandLine.shellMode) return;
  portDtr(board, false);
  board.devices.clock.sleep(kDtrSettleMs);
}

void cycleDtr(Board& board) {
  waitForLine(board, kDrainBeforeDtrMs, [&] { return portSent(board); });
  // A door of another board leaves the other board's call alone.
  if (board.settings.commandLine.shellMode) return;
  portDtr(board, false);
  portDtr(board, true);
  board.devices.clock.sleep(kDtrSettleMs);
}

void modemReset(Board& board) {
  bool carrier = portCarrier(board);
  board.caller.flags.onLine = board.caller.flags.carrierSeen = carrier;
  // What the call that ends here sent and nobody read ends with it: read
  // after the reset it would pass for the modem's result codes.
  while (portReceived(board)) portGet(board);
  cycleDtr(board);
  board.devices.modem.dtrDropped = false;
  setSpeed(board, board.settings.config.initBaud);
  if (!board.settings.commandLine.shellMode) {
    modemCommand(board, board.settings.config.modSetup.view());
    modemCommand(board, "\r");
    board.devices.clock.sleep(1000);
  }
  activityStep(board);
}

void modemOffHook(Board& board) {
  modemReset(board);
  // Sent last, since the reset cycles DTR and sends the setup string. In the Hayes command set M0
  // mutes the speaker and H1 takes the line off hook.
  modemCommand(board, "ATM0H1\r");
}

bool carrierWatch(Board& board) {
  SessionFlags& flags = board.caller.flags;
  bool carrier = portCarrier(board);
  if (carrier == (flags.carrierSeen != 0) || flags.pendingCall) return true;
  if (!carrier) {
    board.devices.clock.sleep(kFlickerMs);
    if (portCarrier(board)) return true;
    carrierLoss(board);
    return false;
  }
  if (!learnSpeed(board)) return true;
  if (!flags.localSession) {
    goOnLine(board);
    flags.pendingCall = 0;
    return false;
  }
  flags.pendingCall = 1;
  activityStep(board);
  return true;
}

void goOnLine(Board& board) {
  SessionFlags& flags = board.caller.flags;
  flags.onLine = flags.carrierSeen = flags.newCaller = 1;
  flags.carrierLost = 0;
  board.devices.modem.connectTime = board.devices.clock.now();
  board.devices.modem.windowTaken = false;
  clearConsole(board);
  activityStep(board);
  int speed = static_cast<int>(speedOfIndex(board.devices.modem.speedIndex));
  CallFacts call = board.devices.line.callFacts();
  // A real modem's line stays as it always was.
  if (call.kind == CallKind::kSerial)
    trap(board, kTrapCarrier, "Carrier-Detect (%d)", speed);
  else
    trap(board, kTrapCarrier, "Carrier-Detect (%d) %s", speed, describeCall(call).c_str());
}

void carrierLoss(Board& board) {
  SessionFlags& flags = board.caller.flags;
  flags.outputState = kOutputStop;
  flags.onLine = flags.carrierSeen = 0;
  flags.carrierLost = 1;
  if (board.settings.commandLine.shellMode) flags.exitRequest = 1;
  modemReset(board);
  trap(board, kTrapCarrier, "Carrier-Loss");
}

bool readResult(Board& board, std::string& line) {
  bool debug = board.io.output.debugMode;
  line.clear();
  if (debug) consolePrint(board, "[");
  bool ended = readModem(board, kModemReadMs, false, [&](std::uint8_t c) {
    if (c == '\r' || c == '\n') return Take::kDone;
    if (debug) consolePrint(board, "%c", c);
    line += static_cast<char>(c);
    return line.size() < kResultLength ? Take::kMore : Take::kGiveUp;
  });
  if (ended) {
    if (debug) consolePrint(board, "]\n");
    return true;
  }
  line.clear();
  if (debug) consolePrint(board, ":F]\n");
  return false;
}

bool keyWaiting(Board& board) {
  if (consoleKeyWaiting(board)) return true;
  return board.caller.flags.onLine && !board.caller.flags.consoleMode &&
         board.devices.line.received();
}

int wordsWithoutLook(const Board& board) {
  return std::max(board.io.input.wordsBeforeLook - 1, 0);
}

bool keyWaitingBetweenWords(Board& board, bool pageFull) {
  int& wordsBeforeLook = board.io.input.wordsBeforeLook;
  if (!pageFull && wordsBeforeLook > 1) {
    --wordsBeforeLook;
    return false;
  }
  const SessionFlags& flags = board.caller.flags;
  wordsBeforeLook = flags.onLine ? board.devices.line.wordsPerLook() : 1;
  if (consoleKeyWaiting(board)) return true;
  if (!flags.onLine) return false;
  Line::Look look = board.devices.line.look();
  if (!flags.consoleMode && look.received) return true;
  if (!pageFull && !look.carrier) carrierWatch(board);
  return false;
}

}  // namespace varx
