#include "device/sysop_console.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/setting_path.h"
#include "device/console_writer.h"
#include "device/line_speeds.h"
#include "platform/date_format.h"

namespace varx {

namespace {

constexpr int kStatusRow = Screen::kRows - 1;
// The scrolling region ends two rows above the bottom, or six with the help
// box, whose four rows sit between it and the status line.
constexpr int kRegionBottom = Screen::kRows - 2;
// Rows count from 0, so the box fills rows kRows - 5 to kRows - 2, and the status line has kRows -
// 1 to itself.
constexpr int kHelpRegionBottom = Screen::kRows - 6;
// Tested when the status line is redrawn, so the box closes at the first redraw after this time
// and not on a timer.
constexpr int kHelpBoxSeconds = 120;

// ---- status line and help box ----

// Field 1: the user's name on a band of code 247, or the date and time on a
// band of code 205, centred in the 29 characters shown.
std::string nameBand(Board& board) {
  constexpr int kBandWidth = 30;
  constexpr int kShown = 29;
  bool user = board.caller.flags.loggedIn != 0;
  std::string text = user ? board.caller.logBuf.name.str()
                          : formatTime(board.devices.clock.localTime(board.devices.clock.now()), 79,
                                       " %a  %x  %I:%M %p ");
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
  // The runs match the label widths in drawHelpBox: 74 cells of fill, 4 joins and 2 corners make
  // 80. A label of another width would break the line of the uprights.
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

}  // namespace

bool noLockPassword(const BoardSettings& settings) {
  return settings.config.f6Password.view() == kNoLockPassword;
}

bool lockDisabled(const BoardSettings& settings) {
  return settings.config.f6Password.view() == kLockDisabled;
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
    if (board.io.idleWork.functionKey != nullptr) board.io.idleWork.functionKey(board, key.scan);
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

void toggleHelpBox(Board& board) {
  if (board.devices.sysopConsole.helpBoxOpen)
    closeHelpBox(board);
  else
    openHelpBox(board);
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
