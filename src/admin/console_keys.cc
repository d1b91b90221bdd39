#include "admin/console_keys.h"

#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "board/board.h"
#include "board/setting_path.h"
#include "clock/accounting.h"
#include "device/console_writer.h"
#include "device/modem.h"
#include "device/sound.h"
#include "device/sysop_console.h"
#include "io/input.h"
#include "io/output.h"

namespace varx {

namespace {

// Scan codes of the keys served here.
constexpr std::uint8_t kF1 = scan::kF1;
constexpr std::uint8_t kF2 = scan::kF1 + 1;
constexpr std::uint8_t kF3 = scan::kF1 + 2;
constexpr std::uint8_t kF4 = scan::kF1 + 3;
constexpr std::uint8_t kF5 = scan::kF1 + 4;
constexpr std::uint8_t kF6 = scan::kF1 + 5;
constexpr std::uint8_t kF7 = scan::kF1 + 6;
constexpr std::uint8_t kF8 = scan::kF1 + 7;
constexpr std::uint8_t kF9 = scan::kF1 + 8;
constexpr std::uint8_t kF10 = scan::kF10;
constexpr std::uint8_t kShiftF6 = scan::kShiftF1 + 5;
constexpr std::uint8_t kAltF6 = scan::kAltF1 + 5;
constexpr std::uint8_t kAltE = 0x12;
constexpr std::uint8_t kAltT = 0x14;
constexpr std::uint8_t kAltP = 0x19;
constexpr std::uint8_t kAltD = 0x20;
constexpr std::uint8_t kAltL = 0x26;
constexpr std::uint8_t kAltX = 0x2D;
constexpr std::uint8_t kAltC = 0x2E;
constexpr std::uint8_t kAltB = 0x30;
constexpr std::uint8_t kAltM = 0x32;

constexpr std::uint8_t kBlink = 0x80;
constexpr int kAlertRounds = 120;
constexpr int kAlertPauseMs = 800;
constexpr int kPasswordLength = 30;

// ---- the prompt a function key interrupted ----

// What a nested prompt of a function key changes and must give back.
struct PromptState {
  InputContext inputContext;
  std::uint8_t outputState;
  std::uint8_t consoleMode;
  std::uint8_t localSession;
  std::string promptLine;
};

PromptState savePrompt(const Board& board) {
  const SessionFlags& f = board.caller.flags;
  return {f.inputContext, f.outputState, f.consoleMode, f.localSession, board.io.input.promptLine};
}

void restorePrompt(Board& board, const PromptState& saved) {
  SessionFlags& f = board.caller.flags;
  f.inputContext = saved.inputContext;
  f.outputState = saved.outputState;
  f.consoleMode = saved.consoleMode;
  f.localSession = saved.localSession;
  board.io.input.promptLine = saved.promptLine;
}

void showPromptAgain(Board& board, InputContext context) {
  if (context == InputContext::kCommandPrompt) {
    board.io.idleWork.roomPrompt(board);
  } else if (context == InputContext::kSysopMenu) {
    newLine(board);
    printText(board, "Privileged function: ");
  } else if (context == InputContext::kPrompt) {
    printColour(board, '2', "%s", board.io.input.promptLine.c_str());
    printText(board, " ");
  }
}

// The question is the sysop's: it is answered at the console alone, whoever
// is on line.
void answerAtConsole(Board& board) {
  board.caller.flags.consoleMode = board.caller.flags.localSession = 1;
}

// Waits up to `ms` for a console key, which is left to be read.
bool consoleKeyWithin(Board& board, int ms) {
  std::int64_t deadline = board.devices.clock.millis() + ms;
  for (;;) {
    if (board.io.input.consoleKeyPending || board.devices.console.keyWaiting()) return true;
    std::int64_t left = deadline - board.devices.clock.millis();
    if (left <= 0) return false;
    board.devices.console.refresh();
    pollfd keyboard{board.devices.console.pollFd(), POLLIN, 0};
    board.devices.clock.wait(std::span(&keyboard, keyboard.fd >= 0 ? 1 : 0),
                             static_cast<int>(left));
  }
}

// ---- keys ----

// ---- keys ----

// Alt-L on a locked console. The keyboard stays locked while the password is
// typed, and the answer is never echoed, not even at the console.
void askConsolePassword(Board& board) {
  SysopConsoleState& sc = board.devices.sysopConsole;
  // "disabled" has no password to ask: only a logged-in sysop opens it.
  if (lockDisabled(board.settings)) {
    if (board.caller.session.sysop) sc.locked = false;
    return;
  }
  PromptState saved = savePrompt(board);
  answerAtConsole(board);
  std::uint8_t noPwEcho = board.settings.config.noPwEcho;
  if (noPwEcho == 0) board.settings.config.noPwEcho = 1;
  sc.askingPassword = true;
  std::string answer = askString(board, "System Password", kPasswordLength, Echo::kSecret);
  sc.askingPassword = false;
  board.settings.config.noPwEcho = noPwEcho;
  // Letter case counts here, unlike the callers' passwords.
  sc.locked = answer != board.settings.config.f6Password.view();
  std::fill(answer.begin(), answer.end(), '\0');
  restorePrompt(board, saved);
  showPromptAgain(board, saved.inputContext);
}

// Alt-X at the command prompt or the sysop-menu prompt.
void exitKey(Board& board) {
  InputContext context = board.caller.flags.inputContext;
  if (context != InputContext::kCommandPrompt && context != InputContext::kSysopMenu) return;
  if (!board.caller.flags.loggedIn) {
    printText(board, "\n\nExit to MS-DOS\n");
    board.caller.flags.exitRequest = 1;
    return;
  }
  PromptState saved = savePrompt(board);
  answerAtConsole(board);
  int answer = askYesNo(board, "Exit to MS-DOS", 0);
  restorePrompt(board, saved);
  if (answer == kYes)
    board.caller.flags.exitRequest = 1;
  else if (answer == kNo)
    showPromptAgain(board, context);
}

// F7: bell and effects on, both off, bell only, and round again.
void cycleBells(IoState& io) {
  OutputLayerState& out = io.output;
  if (out.consoleBell && out.soundEffects) {
    out.consoleBell = out.soundEffects = false;
  } else if (!out.consoleBell) {
    out.consoleBell = true;
    out.soundEffects = false;
  } else {
    out.soundEffects = true;
  }
}

void togglePrinter(Board& board) {
  OutputLayerState& out = board.io.output;
  if (out.printerOn) {
    if (out.printerFile != nullptr) std::fclose(out.printerFile);
    out.printerFile = nullptr;
    out.printerOn = false;
    return;
  }
  if (out.printerFile == nullptr && !board.settings.config.printer.empty())
    out.printerFile =
        std::fopen(settingPath(board, board.settings.config.printer.view()).c_str(), "a");
  out.printerOn = out.printerFile != nullptr;
}

// Home and End make the logged-in user subject to accounting or exempt;
// PgUp and PgDn move the balance by one step.
void accountingKey(Board& board, std::uint8_t scanCode) {
  if (scanCode == scan::kHome || scanCode == scan::kEnd)
    setNoAccounting(board, scanCode == scan::kEnd);
  else
    stepBalance(board, scanCode == scan::kPgUp);
}

// Free stack: from here down to the lowest address of the main stack.
long freeStack() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  std::size_t size = 0;
  int got = pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  if (got != 0) return 0;
  char marker = 0;
  auto here = reinterpret_cast<std::uintptr_t>(&marker);
  auto bottom = reinterpret_cast<std::uintptr_t>(low);
  if (here < bottom || here - bottom > size) return 0;
  return static_cast<long>(here - bottom);
}

// Alt-M: the free space of the malloc heap this process holds, the memory
// the system still has free for it, and what is left of the stack.
void memoryReport(Board& board) {
  struct mallinfo2 heap = ::mallinfo2();
  long nearFree = static_cast<long>(std::min<std::size_t>(heap.fordblks, LONG_MAX));
  long farFree = 0;
  struct sysinfo system;
  if (::sysinfo(&system) == 0)
    farFree = static_cast<long>(std::min<unsigned long long>(
        static_cast<unsigned long long>(system.freeram) * system.mem_unit, LONG_MAX));
  int stack = static_cast<int>(std::min<long>(freeStack(), INT_MAX));
  consolePrint(board, "\nFree near heap   %lXh (%ld.)\n", static_cast<unsigned long>(nearFree),
               nearFree);
  consolePrint(board, "Free far heap    %lXh (%ld.)\n", static_cast<unsigned long>(farFree),
               farFree);
  consolePrint(board, "Free stack       %Xh (%d.)\n", static_cast<unsigned>(stack), stack);
}

// The lock: true when the key is finished or held back.
bool lockHolds(Board& board, std::uint8_t scanCode) {
  SysopConsoleState& sc = board.devices.sysopConsole;
  if (sc.askingPassword) return true;
  if (noLockPassword(board.settings) || !sc.locked) return false;
  if (scanCode == kAltL) {
    askConsolePassword(board);
    return true;
  }
  return !board.caller.session.sysop;
}

void serveKey(Board& board, std::uint8_t scanCode) {
  SessionFlags& f = board.caller.flags;
  OutputLayerState& out = board.io.output;
  SysopConsoleState& sc = board.devices.sysopConsole;
  switch (scanCode) {
    case kF1:
      dropDtr(board);
      f.pendingCall = 0;
      break;
    case kF2:
      if (board.settings.commandLine.shellMode)
        f.exitRequest = 1;
      else
        modemReset(board);
      f.pendingCall = 0;
      break;
    case kF3:
      f.sysopNext = !f.sysopNext;
      break;
    case kF4:
      out.consoleScreen = !out.consoleScreen;
      break;
    case kF5:
      f.consoleMode = f.localSession = !f.consoleMode;
      break;
    case kF6:
      if (board.caller.session.sysop || !consoleLocked(board)) f.sysopMenuRequest = 1;
      break;
    case kF7:
      cycleBells(board.io);
      break;
    case kF8:
    case kAltC:
      f.chatRequest = !f.chatRequest;
      break;
    case kF9:
      sc.chatOff = !sc.chatOff;
      sc.callerWantsChat = false;
      break;
    case kF10:
      toggleHelpBox(board);
      break;
    case scan::kHome:
    case scan::kPgUp:
    case scan::kEnd:
    case scan::kPgDn:
      accountingKey(board, scanCode);
      break;
    case kShiftF6:
      if (!consoleLocked(board)) board.caller.session.aide = !board.caller.session.aide;
      break;
    case kAltF6:
      if (!consoleLocked(board)) board.caller.session.sysop = !board.caller.session.sysop;
      break;
    case kAltE:
      f.eventRequest = 1;
      break;
    case kAltT:
      board.caller.session.problemUser = !board.caller.session.problemUser;
      break;
    case kAltP:
      togglePrinter(board);
      break;
    case kAltD:
      out.debugMode = !out.debugMode;
      break;
    case kAltL:
      if (!board.settings.config.f6Password.empty() && !noLockPassword(board.settings))
        sc.locked = !sc.locked;
      break;
    case kAltX:
      exitKey(board);
      break;
    case kAltB:
      out.alternatingCase = !out.alternatingCase;
      break;
    case kAltM:
      memoryReport(board);
      break;
    default:
      break;
  }
}

}  // namespace

void functionKey(Board& board, std::uint8_t scanCode) {
  while (board.devices.console.keyWaiting()) board.devices.console.readKey();
  if (!lockHolds(board, scanCode)) serveKey(board, scanCode);
  activityStep(board);
}

void systemAvailableAlert(Board& board) {
  consoleWrite(board, "\n\n");
  consoleWriteRow(board, board.devices.console.screen().cursorRow, " * System Available * ",
                  static_cast<std::uint8_t>(board.settings.config.wAttr | kBlink));
  activityStep(board);
  consoleWrite(board, "\n");
  for (int round = 0; round < kAlertRounds; ++round) {
    tone(board, 955, 322);
    tone(board, 32767, 10);
    if (consoleKeyWithin(board, kAlertPauseMs)) {
      // The key that answers the alert is not a command.
      if (board.io.input.consoleKeyPending)
        board.io.input.consoleKeyPending = false;
      else
        board.devices.console.readKey();
      activityStep(board);
      return;
    }
  }
  modemReset(board);
}

}  // namespace varx
