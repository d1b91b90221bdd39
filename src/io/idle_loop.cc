// The idle loop under waitKey: while no key comes, it watches the line and
// the carrier, takes the modem's result codes, runs timed events, shows ads
// and the idle warnings, and sleeps until the next thing falls due.
#include "io/idle_loop.h"

#include <algorithm>
#include <cstdlib>

#include "board/board.h"
#include "device/call_window.h"
#include "device/modem.h"
#include "device/sound.h"
#include "device/sysop_console.h"
#include "io/output.h"
#include "platform/signals.h"

namespace varx {

namespace {

// While a carrier can change without a byte arriving (a serial line's DCD
// cannot be polled), the idle loop looks at it this often.
constexpr std::int64_t kCarrierTickMs = 1000;
// With nobody on line the loop still looks round this often; the line's own
// timers are asked for (nextWakeMs).
constexpr std::int64_t kQuietTickMs = 60000;

long minutesSince(Board& board, std::time_t start) {
  std::time_t now = board.devices.clock.now();
  return now > start ? static_cast<long>((now - start) / 60) : 0;
}

// The inactivity limit in minutes for whoever is on line; 0 is no limit.
int idleLimit(const Board& board) {
  return board.caller.flags.loggedIn ? board.settings.config.timeout
                                     : board.settings.config.unlogTimeout;
}

bool timeOutApplies(const Board& board) {
  return board.caller.flags.onLine && !board.caller.flags.consoleMode && idleLimit(board) > 0;
}

// The prompt that was interrupted, shown again.
void showPromptAgain(Board& board) {
  if (board.caller.flags.inputContext == InputContext::kPrompt) {
    printColour(board, '2', "%s", board.io.input.promptLine.c_str());
    printText(board, " ");
  } else if (board.caller.flags.inputContext == InputContext::kCommandPrompt) {
    board.io.idleWork.roomPrompt(board);
  }
}

// The numeric result code of a modem line and the speed index it connects
// at: -1 for no connect.
int connectSpeed(int code) {
  switch (code) {
    case 1:
      return 0;
    case 5:
    case 15:
      return 1;
    case 10:
    case 16:
      return 2;
    case 13:
    case 17:
      return 4;
    default:
      return -1;
  }
}

enum class ModemEvent { kNone, kKey, kLineChanged };

// The modem talks to the board (no caller yet): a result line. A connect puts
// the call on line, or holds it while the sysop uses the board locally.
ModemEvent modemResult(Board& board) {
  std::string line;
  if (!readResult(board, line)) {
    modemReset(board);
    return ModemEvent::kNone;
  }
  int code = std::atoi(line.c_str());
  if (code == 2) {
    restartIdle(board);
    return ModemEvent::kNone;
  }
  int speed = connectSpeed(code);
  if (speed < 0) return ModemEvent::kNone;
  setSpeed(board, speed);
  if (!board.caller.flags.localSession) {
    board.caller.flags.pendingCall = 0;
    goOnLine(board);
    return ModemEvent::kLineChanged;
  }
  board.caller.flags.pendingCall = 1;
  activityStep(board);
  return ModemEvent::kNone;
}

// A byte from the modem: a key when a caller is on line and the board is not
// in console mode, otherwise a result line or a byte to drop.
ModemEvent modemByte(Board& board, std::uint8_t& key) {
  if (board.devices.line.carrier()) activityStep(board);
  if (!board.caller.flags.carrierSeen && board.settings.config.dumbModem == 0)
    return modemResult(board);
  key = board.devices.line.get();
  ++board.io.input.inputCount;
  return board.caller.flags.onLine && !board.caller.flags.consoleMode ? ModemEvent::kKey
                                                                      : ModemEvent::kNone;
}

// Timed events run at the command prompt with nobody logged in (and no
// carrier, which is looked at last: looking moves the line's own work on).
bool eventsMayRun(const Board& board) {
  return !board.caller.flags.loggedIn &&
         board.caller.flags.inputContext == InputContext::kCommandPrompt;
}

// Idle work while nothing is typed; true when the wait must end. An event
// runs once the line has been quiet for #IDLE_WAIT minutes and one is due.
bool doIdleWork(Board& board) {
  SessionFlags& f = board.caller.flags;
  InputLayerState& in = board.io.input;
  const ConfigRecord& config = board.settings.config;
  std::time_t now = board.devices.clock.now();
  if (eventsMayRun(board) && minutesSince(board, in.idleStart) >= config.idleWait &&
      board.io.idleWork.eventDue(board) && !board.devices.line.carrier()) {
    in.idleStart = now;
    if (board.io.idleWork.runEvents(board) || f.exitRequest) return true;
  } else if (config.adTime != 0 && now - in.adStart >= config.adTime && f.loggedIn &&
             f.inputContext == InputContext::kCommandPrompt) {
    in.adStart = now;
    board.io.idleWork.showBlurb(board, "ad");
    board.io.idleWork.roomPrompt(board);
  }
  return f.sysopMenuRequest || f.eventRequest ||
         (f.chatRequest && f.inputContext != InputContext::kPrompt);
}

void serveChat(Board& board) {
  SessionSettings& session = board.caller.session;
  EchoMode echoMode = session.echoMode;
  session.echoMode = EchoMode::kBothSides;
  newLine(board);
  board.io.idleWork.chat(board);
  newLine(board);
  showPromptAgain(board);
  session.echoMode = echoMode;
  restartIdle(board);
  board.caller.flags.chatRequest = 0;
}

// The warning a minute before the time-out, once in each idle period (only
// when the limit leaves a minute of warning), and the time-out itself.
// The idle warnings are shown straight through: a More prompt of their own
// would wait for a key and so start the idle time again.
void showIdleBlurb(Board& board, const char* name, bool onNewLine) {
  std::uint8_t state = board.caller.flags.outputState;
  board.caller.flags.outputState = kOutputUninterruptible;
  if (onNewLine) newLine(board);
  board.io.idleWork.showBlurb(board, name);
  board.caller.flags.outputState = state;
}

void watchIdle(Board& board) {
  InputLayerState& in = board.io.input;
  if (!timeOutApplies(board)) return;
  if (idleTimedOut(board, in.idleStart)) {
    showIdleBlurb(board, "sleep", false);
    if (board.settings.commandLine.shellMode)
      board.caller.flags.exitRequest = 1;
    else
      modemReset(board);
    restartIdle(board);
    return;
  }
  int limit = idleLimit(board);
  if (!in.sleepyShown && limit >= 2 && minutesSince(board, in.idleStart) >= limit - 1) {
    in.sleepyShown = true;
    showIdleBlurb(board, "sleepy", true);
    showPromptAgain(board);
  }
}

// The carrier must be watched by polling: a caller or a held call may hang
// up, or a dumb modem connects without a result code. Otherwise anything
// from the modem arrives as bytes and wakes the wait by itself.
bool carrierNeedsTick(const Board& board) {
  const SessionFlags& f = board.caller.flags;
  return f.onLine || f.carrierSeen || f.pendingCall || board.settings.config.dumbModem != 0;
}

// How long the idle loop may sleep: until the nearest thing falls due, the
// status line's clock (whole minutes) included, and at most a tick.
int idleTimeout(Board& board) {
  const ConfigRecord& config = board.settings.config;
  const InputLayerState& in = board.io.input;
  std::time_t now = board.devices.clock.now();
  std::int64_t best = carrierNeedsTick(board) ? kCarrierTickMs : kQuietTickMs;
  if (int line = board.devices.line.nextWakeMs(); line >= 0)
    best = std::min<std::int64_t>(best, line);
  auto dueAt = [&](std::time_t when) {
    if (when > now) best = std::min<std::int64_t>(best, (when - now) * 1000);
  };
  dueAt(now - now % 60 + 60);
  if (eventsMayRun(board))
    dueAt(board.io.idleWork.nextEventTime(
        board, std::max<std::time_t>(now, in.idleStart + config.idleWait * 60)));
  if (config.adTime != 0 && board.caller.flags.loggedIn) dueAt(in.adStart + config.adTime);
  if (std::time_t saver = screenSaverDue(board); saver != 0) dueAt(saver);
  if (int note = backgroundMusicDueMs(board); note >= 0) best = std::min<std::int64_t>(best, note);
  if (timeOutApplies(board)) {
    dueAt(in.idleStart + (idleLimit(board) - 1) * 60);
    dueAt(in.idleStart + idleLimit(board) * 60);
  }
  return static_cast<int>(best);
}

// Callers the line refused before they rang go to the trap log.
void trapRefusals(Board& board) {
  for (const std::string& refusal : board.devices.line.takeRefusals())
    if (board.io.idleWork.callRefused != nullptr) board.io.idleWork.callRefused(board, refusal);
}

// Nobody is on line or logged in and the board waits at its command prompt:
// whatever the last call left to do is done.
bool waitsForACall(const Board& board) {
  const SessionFlags& f = board.caller.flags;
  return !f.onLine && !f.carrierSeen && !f.pendingCall && !f.localSession && !f.loggedIn &&
         f.inputContext == InputContext::kCommandPrompt;
}

// Sleeps in poll() on the keyboard and the line until something arrives or
// the next deadline; output waiting for the caller leaves first.
void sleepUntilDue(Board& board, bool watchLine) {
  board.devices.line.flush();
  board.devices.console.refresh();
  // Output after a wait looks for keys at its first word.
  board.io.input.wordsBeforeLook = 0;
  if (watchLine && waitsForACall(board)) board.devices.line.readyForCall();
  std::vector<pollfd>& fds = board.io.input.pollFds;
  fds.clear();
  if (board.devices.console.pollFd() >= 0)
    fds.push_back({board.devices.console.pollFd(), POLLIN, 0});
  if (watchLine) board.devices.line.addPollFds(fds);
  board.devices.clock.wait(fds, idleTimeout(board));
}

}  // namespace

void restartIdle(Board& board) {
  board.io.input.idleStart = board.devices.clock.now();
  board.io.input.sleepyShown = false;
}

int nextKey(Board& board) {
  SessionFlags& f = board.caller.flags;
  for (;;) {
    if (stopRequested() && !f.exitRequest) f.exitRequest = 1;
    bool carrier = board.devices.line.carrier();
    trapRefusals(board);
    if (f.pendingCall && !carrier) {
      modemReset(board);
      f.pendingCall = 0;
    }
    if (!carrierWatch(board) || f.exitRequest) {
      activityStep(board);
      return kEvent;
    }
    if (f.pendingCall && !f.localSession && board.devices.line.carrier()) {
      goOnLine(board);
      f.pendingCall = 0;
      activityStep(board);
      return kEvent;
    }
    if (consoleKeyWaiting(board)) {
      activityStep(board);
      std::uint8_t key = consoleReadKey(board);
      board.io.input.consoleKeyPending = false;
      ++board.io.input.inputCount;
      return key;
    }
    // A function key served just now may have asked the board to stop.
    if (f.exitRequest) continue;
    bool modemWaiting = board.devices.line.received();
    bool handled = modemWaiting && !f.pendingCall;
    if (handled) {
      std::uint8_t key = 0;
      ModemEvent event = modemByte(board, key);
      if (event == ModemEvent::kKey) return key;
      if (event == ModemEvent::kLineChanged) return kEvent;
    } else if (!modemWaiting && doIdleWork(board)) {
      activityStep(board);
      return kEvent;
    }
    if (f.chatRequest && f.inputContext == InputContext::kPrompt) serveChat(board);
    followCallWindow(board);
    watchIdle(board);
    idleStep(board);
    serviceBackgroundMusic(board);
    // Bytes held back for a call that waits must not wake the loop at once.
    if (!handled) sleepUntilDue(board, !modemWaiting);
  }
}

bool idleTimedOut(Board& board, std::time_t idleStart) {
  if (board.caller.flags.consoleMode || !board.caller.flags.onLine) return false;
  int limit = idleLimit(board);
  return limit > 0 && minutesSince(board, idleStart) >= limit;
}

void waitForKeys(Board& board, int ms, bool watchLine) {
  board.devices.line.flush();
  board.devices.console.refresh();
  std::vector<pollfd>& fds = board.io.input.pollFds;
  fds.clear();
  if (watchLine) {
    if (board.devices.console.pollFd() >= 0)
      fds.push_back({board.devices.console.pollFd(), POLLIN, 0});
    board.devices.line.addPollFds(fds);
  }
  board.devices.clock.wait(fds, ms);
}

}  // namespace varx
