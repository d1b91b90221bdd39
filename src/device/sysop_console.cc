#include "device/sysop_console.h"

#include <malloc.h>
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
#include "clock/format_time.h"
#include "device/console_writer.h"
#include "device/modem.h"
#include "device/sound.h"
#include "io/input.h"
#include "io/output.h"

namespace varx {

namespace {

constexpr int kStatusRow = Screen::kRows - 1;
// The scrolling region ends two rows above the bottom, or six with the help
// box, whose four rows sit between it and the status line.
constexpr int kRegionBottom = Screen::kRows - 2;
constexpr int kHelpRegionBottom = Screen::kRows - 6;
constexpr int kHelpBoxSeconds = 120;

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

bool noLockPassword(const BoardSettings& settings) {
  return settings.config.f6Password.view() == kNoLockPassword;
}

bool lockDisabled(const BoardSettings& settings) {
  return settings.config.f6Password.view() == kLockDisabled;
}

// ---- status line and help box ----

// Field 1: the user's name on a band of code 247, or the date and time on a
// band of code 205, centred in the 29 characters shown.
std::string nameBand(Board& board) {
  constexpr int kBandWidth = 30;
  constexpr int kShown = 29;
  bool user = board.caller.flags.loggedIn != 0;
  std::string text =
      user ? board.caller.logBuf.name.str() : formatTime(board, 79, " %a  %x  %I:%M %p ", 0);
  std::string band(kBandWidth, static_cast<char>(user ? 247 : 205));
  int start = std::max(0, (kShown - static_cast<int>(text.size())) / 2 + 1);
  for (std::size_t i = 0; i < text.size() && start + i < band.size(); ++i)
    band[start + i] = text[i];
  return band;
}

// Field 10: who the user is, blank where a flag is off.
std::string userMarks(const CallerState& caller) {
  const SessionSettings& s = caller.session;
  const LogRecord& log = caller.logBuf;
  bool user = caller.flags.loggedIn != 0;
  std::string marks(9, ' ');
  if (s.aide) marks[0] = 'A';
  if (s.problemUser) marks[1] = 'T';
  if (user && log.permanent) marks[2] = 'P';
  if (user && s.unlisted) marks[3] = 'U';
  if (user && log.netUser) marks[4] = 'N';
  if (s.sysop) marks[5] = 'S';
  if (user && log.noMail) marks[6] = 'M';
  return marks;
}

const char* chatField(const Devices& devices) {
  bool requested = devices.sysopConsole.callerWantsChat;
  if (devices.sysopConsole.chatOff) return requested ? "rcht" : "    ";
  return requested ? "RCht" : "Chat";
}

const char* carrierField(const CallerState& caller) {
  const SessionFlags& f = caller.flags;
  if (f.carrierLost || f.exitRequest) return "JL";
  return f.onLine ? "CD" : "NC";
}

char bellMark(const IoState& io) {
  const OutputLayerState& out = io.output;
  if (!out.consoleBell) return static_cast<char>(247);
  return static_cast<char>(out.soundEffects ? 14 : 13);
}

void drawStatusRow(Board& board) {
  const OutputLayerState& out = board.io.output;
  std::string band = nameBand(board);
  std::string marks = userMarks(board.caller);
  char fields[160];
  std::snprintf(
      fields, sizeof fields,
      "%-*.*s\263%s\263%s\263%4d baud\263%s\263%c%c%c%c\263%s\263%s\263%s\263%s", 29, 29,
      band.c_str(), board.caller.flags.consoleMode ? "Console" : " Modem ",
      carrierField(board.caller), static_cast<int>(speedOfIndex(board.devices.modem.speedIndex)),
      board.devices.modem.dtrDropped ? "DS" : "EN", bellMark(board.io),
      out.alternatingCase ? '\235' : ' ', out.debugMode ? '\350' : ' ',
      consoleLocked(board) ? '\017' : ' ', chatField(board.devices), out.printerOn ? "Prt" : "   ",
      board.caller.flags.sysopNext ? "Req" : "   ", marks.c_str());
  char row[176];
  std::snprintf(row, sizeof row, "%-79s ", fields);
  consoleWriteRow(board, kStatusRow, row, board.settings.config.wAttr);
}

// A border of the help box: `left`, five runs of `fill` parted by `join`,
// and `right`.
std::string helpBorder(char left, char fill, char join, char right) {
  static constexpr int kRuns[] = {15, 15, 14, 15, 15};
  std::string text(1, left);
  for (int i = 0; i < 5; ++i) {
    if (i > 0) text += join;
    text.append(kRuns[i], fill);
  }
  return text + right;
}

void drawHelpBox(Board& board) {
  const OutputLayerState& out = board.io.output;
  std::uint8_t attr = board.settings.config.wAttr;
  int top = kHelpRegionBottom + 1;
  char row[96];
  consoleWriteRow(board, top, helpBorder('\311', '\315', '\321', '\273'), attr);
  std::snprintf(row, sizeof row, "\272%s\263%s\263%s\263%s\263%s\272", " F1 \376 Shutdown ",
                " F2 \376 Startup  ", " F3 \376 Request ",
                out.consoleScreen ? " F4 \376 Echo-Off " : " F4 \376 Echo-On  ",
                board.caller.flags.consoleMode ? " F5  \376 Modem   " : " F5  \376 Console ");
  consoleWriteRow(board, top + 1, row, attr);
  std::snprintf(row, sizeof row, "\272%s\263%s\263%s\263%s\263%s\272", " F6 \376 Sysop Fn ",
                out.consoleBell ? " F7 \376 Bells-Off" : " F7 \376 Bells-On ", " F8 \376 ChatMode",
                board.devices.sysopConsole.chatOff ? " F9 \376 Chat-On  " : " F9 \376 Chat-Off ",
                " F10 \376 Help    ");
  consoleWriteRow(board, top + 2, row, attr);
  consoleWriteRow(board, top + 3, helpBorder('\310', '\315', '\317', '\274'), attr);
}

void openHelpBox(Board& board) {
  Screen& screen = board.devices.console.screen();
  board.devices.sysopConsole.helpBoxOpen = true;
  board.devices.sysopConsole.helpBoxOpenedAt = board.devices.clock.now();
  board.io.output.consoleWriter.regionBottom = kHelpRegionBottom;
  while (screen.cursorRow > kHelpRegionBottom) {
    screen.scrollUp(0, kRegionBottom, board.io.output.consoleAttr);
    --screen.cursorRow;
  }
}

void closeHelpBox(Board& board) {
  board.devices.sysopConsole.helpBoxOpen = false;
  board.io.output.consoleWriter.regionBottom = kRegionBottom;
  for (int row = kHelpRegionBottom + 1; row <= kRegionBottom; ++row)
    consoleWriteRow(board, row, std::string(Screen::kColumns, ' '), board.settings.config.attr);
}

// ---- screen saver ----

void blankScreen(Devices& devices) {
  SysopConsoleState& sc = devices.sysopConsole;
  Screen& screen = devices.console.screen();
  sc.savedScreen = screen;
  screen.clear(7);
  screen.cursorVisible = false;
  sc.saverState = kSaverBlank;
}

void restoreScreen(Board& board) {
  SysopConsoleState& sc = board.devices.sysopConsole;
  if (sc.saverState != kSaverBlank) return;
  board.devices.console.screen() = sc.savedScreen;
  sc.saverState = kSaverArmed;
  setUpConsoleScreen(board);
}

void idleTick(Board& board) {
  SysopConsoleState& sc = board.devices.sysopConsole;
  std::time_t now = board.devices.clock.now();
  if (board.settings.config.screenSave == 0) {
    statusLine(board);
    return;
  }
  if (sc.saverState == kSaverDisabled) {
    sc.saverState = kSaverArmed;
    sc.lastActivity = now;
  }
  std::time_t due = screenSaverDue(board);
  if (due != 0 && now >= due)
    blankScreen(board.devices);
  else if (sc.saverState != kSaverBlank)  // a blank screen stays blank, status row too
    statusLine(board);
}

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
void atConsole(Board& board) {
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
  atConsole(board);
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
  atConsole(board);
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
      if (sc.helpBoxOpen)
        closeHelpBox(board);
      else
        openHelpBox(board);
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

bool consoleLocked(const Board& board) {
  return board.devices.sysopConsole.locked && !noLockPassword(board.settings);
}

void lockConsoleAtStart(Board& board) {
  if (!board.settings.config.f6Password.empty()) board.devices.sysopConsole.locked = true;
}

bool consoleKeyWaiting(Board& board) {
  while (board.devices.console.keyWaiting()) {
    if (board.io.input.consoleKeyPending) return true;
    PcKey key = board.devices.console.readKey();
    if (key.ascii != 0) {
      board.io.input.pendingKey = key.ascii;
      board.io.input.consoleKeyPending = true;
      return true;
    }
    functionKey(board, key.scan);
  }
  return board.io.input.consoleKeyPending;
}

std::uint8_t consoleReadKey(Board& board) {
  if (!consoleKeyWaiting(board)) return 0;
  board.io.input.consoleKeyPending = false;
  return board.io.input.pendingKey;
}

void screenSaver(Board& board, SaverStep step) {
  SysopConsoleState& sc = board.devices.sysopConsole;
  switch (step) {
    case SaverStep::kActivity:
      restoreScreen(board);
      sc.saverState = kSaverArmed;
      statusLine(board);
      sc.lastActivity = board.devices.clock.now();
      break;
    case SaverStep::kIdleTick:
      idleTick(board);
      board.devices.console.refresh();
      break;
    case SaverStep::kDisable:
      restoreScreen(board);
      sc.saverState = kSaverDisabled;
      break;
  }
}

std::time_t screenSaverDue(const Board& board) {
  const SysopConsoleState& sc = board.devices.sysopConsole;
  if (board.settings.config.screenSave == 0 || board.caller.flags.loggedIn ||
      sc.saverState != kSaverArmed)
    return 0;
  return static_cast<std::time_t>(sc.lastActivity) + board.settings.config.screenSave;
}

void statusLine(Board& board) {
  SysopConsoleState& sc = board.devices.sysopConsole;
  if (sc.helpBoxOpen && board.devices.clock.now() - sc.helpBoxOpenedAt >= kHelpBoxSeconds)
    closeHelpBox(board);
  if (sc.helpBoxOpen) drawHelpBox(board);
  drawStatusRow(board);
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

void clearConsole(Board& board) {
  consoleClearRegion(board);
}

void setUpConsoleScreen(Board& board) {
  board.io.output.consoleWriter.regionBottom =
      board.devices.sysopConsole.helpBoxOpen ? kHelpRegionBottom : kRegionBottom;
  board.io.output.consoleAttr = board.settings.config.attr;
}

}  // namespace varx
