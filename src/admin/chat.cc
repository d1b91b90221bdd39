#include "admin/chat.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "admin/dial_out.h"
#include "board/board.h"
#include "clock/accounting.h"
#include "device/modem.h"
#include "device/sound.h"
#include "device/sysop_console.h"
#include "device/trap.h"
#include "help/help_files.h"
#include "io/idle_loop.h"
#include "io/input.h"
#include "io/output.h"
#include "store/external_files.h"

namespace varx {

namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kCtrlZ = 26;
constexpr int kMaxRings = 30;
constexpr int kRingPauseMs = 1000;
// Longest wait of the chat loop between looks at the carrier.
constexpr int kChatWaitMs = 1000;
constexpr std::size_t kMaxWord = 50;

// Still connected; a carrier that went is noticed (and the call ended) here.
bool callerConnected(Board& board) {
  SessionFlags& f = board.caller.flags;
  if (f.onLine && !f.carrierLost && !board.devices.line.carrier()) carrierWatch(board);
  return f.onLine && !f.carrierLost && !f.exitRequest;
}

// ------------------------------------------------------------- Ringing

void bellTone(Board& board, const ChatBellSettings& bell, int hz) {
  tone(board, hz, bell.firstDelay);
  tone(board, 0, bell.secondDelay);
}

void sweepUp(Board& board, const ChatBellSettings& bell) {
  const int step = std::max<int>(bell.increment, 1);
  for (int hz = bell.low; hz < bell.high; hz += step) bellTone(board, bell, hz);
}

void sweepDown(Board& board, const ChatBellSettings& bell) {
  const int step = std::max<int>(bell.increment, 1);
  for (int hz = bell.high; hz > bell.low; hz -= step) bellTone(board, bell, hz);
}

// Shapes 1 to 4: high and low, rising, falling, rising then falling.
void playShape(Board& board, const ChatBellSettings& bell, int shape) {
  switch (shape) {
    case 1:
      bellTone(board, bell, bell.high);
      bellTone(board, bell, bell.low);
      break;
    case 2:
      sweepUp(board, bell);
      break;
    case 3:
      sweepDown(board, bell);
      break;
    default:
      sweepUp(board, bell);
      sweepDown(board, bell);
      break;
  }
}

enum class RingEnd { kSysop, kCaller, kUnanswered, kCallerGone };

// Up to `ms`: who answered, if anybody did.
bool answered(Board& board, int ms, RingEnd& by) {
  const std::int64_t until = board.devices.clock.millis() + ms;
  for (;;) {
    if (consoleKeyWaiting(board)) {
      by = RingEnd::kSysop;
      return true;
    }
    if (board.devices.line.received()) {
      by = RingEnd::kCaller;
      return true;
    }
    const std::int64_t left = until - board.devices.clock.millis();
    if (left <= 0) return false;
    waitForKeys(board, static_cast<int>(left));
  }
}

RingEnd ring(Board& board, const ChatBellSettings& bell) {
  // Patterns 1..12: the shape, played once, twice or three times a ring.
  const int pattern = std::max<int>(bell.type, 1) - 1;
  const int shape = pattern % 4 + 1;
  const int repeats = pattern / 4 + 1;
  for (int rings = 0; rings < kMaxRings; ++rings) {
    if (!callerConnected(board)) return RingEnd::kCallerGone;
    setRouting(board);
    modemWrite(board, kBell);
    board.devices.line.flush();
    for (int i = 0; i < repeats; ++i) playShape(board, bell, shape);
    RingEnd by = RingEnd::kUnanswered;
    if (answered(board, kRingPauseMs, by)) return by;
  }
  return RingEnd::kUnanswered;
}

// ---------------------------------------------------------------- Chat

enum class Side { kNobody, kSysop, kCaller };

struct ChatKey {
  Side side = Side::kNobody;
  std::uint8_t key = 0;
};

// The sysop's key first; the caller's only while the console is not in
// console mode (then it is read and dropped).
ChatKey nextChatKey(Board& board) {
  if (consoleKeyWaiting(board)) return {Side::kSysop, readKeyQuietly(board)};
  if (board.devices.line.received()) {
    if (!board.caller.flags.consoleMode) return {Side::kCaller, readKeyQuietly(board)};
    board.devices.line.get();
    ++board.io.input.inputCount;
    return {};
  }
  waitForKeys(board, kChatWaitMs);
  return {};
}

// Enter arrives as a line feed; a line feed of its own arrives as nothing.
bool endsWord(std::uint8_t c) {
  return c == '\n' || c == ' ' || c == '\t';
}

// One character on both screens, with the word that no longer fits the
// line moved to the next one.
void chatCharacter(Board& board, std::string& word, std::uint8_t c) {
  setRouting(board);
  if (c == kBackspace) {
    if (!word.empty()) word.pop_back();
  } else if (endsWord(c) || word.size() >= kMaxWord) {
    word.clear();
  } else if (board.io.output.column < board.caller.session.screenWidth - 1) {
    word += static_cast<char>(c);
  } else {
    for (std::size_t i = 0; i < word.size(); ++i) backspaceErase(board);
    newLine(board);
    for (char w : word) putChar(board, static_cast<std::uint8_t>(w));
    word.clear();
  }
  echoKey(board, c);
}

}  // namespace

void ringSysop(Board& board) {
  OutputLayerState& out = board.io.output;
  // The caller is paging: the console's bell-off switch does not hold.
  const bool bellOn = out.consoleBell;
  out.consoleBell = true;
  printText(board, "\n Ringing %s.", board.settings.config.sysop.c_str());
  ChatBellSettings& bell = board.settings.external.chatBell;
  if (bell.type == 0) bell = chatBellInUse(bell);
  RingEnd end = ring(board, bell);
  out.consoleBell = bellOn;

  switch (end) {
    case RingEnd::kSysop:
      chatMode(board);
      break;
    case RingEnd::kCaller:
      readKeyQuietly(board);
      break;
    case RingEnd::kUnanswered:
      showBlurb(board, "nosop");
      break;
    case RingEnd::kCallerGone:
      break;
  }
}

void chatMode(Board& board) {
  SessionFlags& f = board.caller.flags;
  f.chatRequest = 0;
  board.devices.sysopConsole.callerWantsChat = false;
  if (!f.onLine) {
    dialOut(board);
    return;
  }
  showBlurb(board, "chat");
  f.outputState = kOutputUninterruptible;
  SessionSettings& session = board.caller.session;
  const EchoMode echoMode = session.echoMode;
  session.echoMode = EchoMode::kBothSides;

  Side typing = Side::kNobody;
  std::string word;
  while (callerConnected(board)) {
    ChatKey in = nextChatKey(board);
    if (in.side == Side::kNobody || in.key == 0) continue;
    if (in.key == kCtrlZ) break;
    if (in.side != typing) {
      typing = in.side;
      setColour(board, typing == Side::kSysop ? '3' : '0');
    }
    chatCharacter(board, word, in.key);
  }

  restartChargeClock(board);
  setColour(board, '0');
  newLine(board);
  f.outputState = kOutputNormal;
  session.echoMode = echoMode;
}

void requestChat(Board& board) {
  board.devices.sysopConsole.callerWantsChat = true;
  printText(board, "\bChat ");
  trap(board, kTrapChat, "Chat request");
  if (board.devices.sysopConsole.chatOff || board.caller.logBuf.noChat) {
    showBlurb(board, "nochat");
    return;
  }
  if (board.caller.flags.localSession)
    chatMode(board);
  else
    ringSysop(board);
}

}  // namespace varx
