#include "main/startup.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <string>

#include "admin/chat.h"
#include "admin/console_keys.h"
#include "admin/menus.h"
#include "board/board.h"
#include "board/version.h"
#include "cron/cron.h"
#include "cron/cron_files.h"
#include "device/modem.h"
#include "device/sound.h"
#include "device/sysop_console.h"
#include "device/trap.h"
#include "doors/applications.h"
#include "doors/program_runner.h"
#include "help/help_files.h"
#include "io/input.h"
#include "io/output.h"
#include "main/commands.h"
#include "main/configuration.h"
#include "main/startup_checks.h"
#include "main/status.h"
#include "net/routing.h"
#include "rooms/room_prompt.h"
#include "store/configure.h"
#include "store/data_files.h"
#include "store/fatal.h"
#include "store/password_hash.h"
#include "store/record_files.h"
#include "store/table_files.h"
#include "users/login.h"
#include "users/new_user.h"

namespace varx {

namespace {

// cron.vrx, and cron.tab saved with the tables: when each event last ran.
void loadTimedEvents(Board& board) {
  stopOnSettingsFailure(board, readCronFile(board), 1);
  loadCronTable(board);
}

// 13 June 1991: a clock before this has not been set.
constexpr std::time_t kEarliestClock = 676847063;

void rewritePrompt(Board& board) {
  const char* old = std::getenv("PROMPT");
  std::string prompt = std::string("\r\nType EXIT to return to ") + Varnox + "\r\n" +
                       (old != nullptr ? old : "$p$g");
  if (::setenv("PROMPT", prompt.c_str(), 1) != 0) {
    consolePrint(board, "\n\nCan not set DOS prompt!\n");
    board.devices.clock.sleep(5000);
  }
}

void removeTrailingBackslash(FixedString<64>& path) {
  // One backslash at most is removed: "C:\MSG\" becomes "C:\MSG". An empty path stays empty.
  std::string text = path.str();
  if (!text.empty() && text.back() == '\\') text.pop_back();
  path = text;
}

// A fatal setting ends the board before it has opened its trap log: the
// message goes there all the same when the settings read so far name the
// file, under ERROR even before #TRAP has been read.
void trapSettingsFatal(Board& board, std::string_view message) {
  if (board.messages.trapLog.file == nullptr) openTrapFile(board);
  std::array<std::uint8_t, 16>& traps = board.settings.config.trap;
  if (std::all_of(traps.begin(), traps.end(), [](std::uint8_t on) { return on == 0; }))
    traps[kTrapError] = 1;
  trap(board, kTrapError, "%.*s", static_cast<int>(message.size()), message.data());
}

// The setting files' warnings stay on the console for a key or a few
// seconds before the screen is cleared for the board.
void holdOnSettingsWarnings(Board& board) {
  constexpr int kHoldMs = 5000;
  constexpr int kStepMs = 100;
  if (board.settings.settingsReport.warnings.empty()) return;
  board.devices.console.refresh();
  for (int waited = 0; waited < kHoldMs && !board.devices.console.keyWaiting(); waited += kStepMs)
    board.devices.clock.sleep(kStepMs);
  if (board.devices.console.keyWaiting()) board.devices.console.readKey();
}

// -l logs in with "initials;password", -u with the named account.
void autoLogin(Board& board) {
  CommandLineSettings& line = board.settings.commandLine;
  if (!line.autoLogin.empty()) {
    std::string text = line.autoLogin;
    normalize(text);
    login(board, text);
  }
  if (!line.autoLoginName.empty() && !board.caller.flags.loggedIn) {
    std::string name = line.autoLoginName;
    normalize(name);
    loginByName(board, name);
  }
}

// The salt of the login lookup values: made at the first start, and never
// replaced, since the accounts' lookup values depend on it.
void loadLoginSalt(Board& board) {
  std::string error;
  if (!loadBoardSalt(board.settings.homeDir + "/" + kBoardSaltName,
                     board.caller.loginState.boardSalt, error))
    fatalError(board, std::string(kBoardSaltName) + " - " + error);
}

}  // namespace

void installHooks(Board& board) {
  board.io.output.readKey = waitKey;
  board.outside.doors.runCommandLine = [](Board& b, std::string_view line) { runProgram(b, line); };
  board.outside.doors.runTemplate = [](Board& b, std::string_view templ, std::string_view file) {
    runProgram(b, expandProgramTemplate(b, templ, file));
  };
  board.outside.net.resolveAlias = resolveAlias;
  board.outside.net.nodeReachable = nodeReachable;
  board.outside.net.queueMail = queueMail;
  IdleWork& work = board.io.idleWork;
  work.eventDue = anyEventDue;
  work.nextEventTime = nextEventTime;
  work.runEvents = runScheduler;
  work.chat = chatMode;
  work.functionKey = functionKey;
  work.roomPrompt = roomPrompt;
  work.showBlurb = [](Board& b, std::string_view name) { showBlurb(b, name); };
  work.callRefused = [](Board& b, std::string_view refusal) {
    trap(b, kTrapCarrier, "Call refused from %.*s", static_cast<int>(refusal.size()),
         refusal.data());
  };
}

void systemUp(Board& board) {
  installHooks(board);
  // Ctrl-Break acts as Enter: the terminal console turns the interrupt key
  // into a carriage return itself, and a stray SIGINT is ignored.
  std::signal(SIGINT, SIG_IGN);
  std::srand(static_cast<unsigned>(board.devices.clock.now()));
  board.settings.settingsReport.fatal = trapSettingsFatal;
  TableLoad tables = loadTables(board);
  if (tables) {
    loadTimedEvents(board);
  } else {
    if (!board.settings.commandLine.shellMode) board.devices.clock.sleep(3000);
    clearConsole(board);
    consoleCentred(board, "Configuring Quorvel - Please wait");
    consolePrint(board, "\n");  // the build's messages follow below it
    if (tables.damaged != nullptr) tellDamagedTableFile(board, tables.damaged);
    configureSystem(board);
  }
  holdOnSettingsWarnings(board);
  loadLoginSalt(board);
  openPort(board);
  setUpConsoleScreen(board);
  activityStep(board);
  removeTrailingBackslash(board.settings.config.msgPath);
  if (!openDataFiles(board)) fatalError(board, kDataFileMissing);
  // The configuration has just built the tables from the data files it
  // checked; loaded ones are checked against the data files here.
  if (tables && rebuildDisagreeingTables(board, checkDataFiles(board)))
    holdOnSettingsWarnings(board);
  openTrapFile(board);
  trap(board, kTrapSysop, "%s Started", Varnox);
  trapSettingsWarnings(board);
  readHallAndGroupTables(board);
  readSideSettingFiles(board);
  getRoom(board, kLobbySlot);
  modemReset(board);
  modemReset(board);
  board.caller.flags.consoleMode = 0;
  board.startTime = board.devices.clock.now();
  clearConsole(board);
  setNobodyLoggedIn(board);
  activityStep(board);
}

void systemDown(Board& board) {
  if (board.caller.flags.loggedIn) logout(board, false, 0);
  dropDtr(board);
  writeHallAndGroupTables(board);
  saveTables(board);
  trap(board, kTrapSysop, "%s Terminated", Varnox);
  closeTrapFile(board);
  closeDataFiles(board);
  board.io.output.consoleAttr = 7;
  clearConsole(board);
  dropDtr(board);
  closePort(board);
  board.devices.console.refresh();
  board.devices.speaker.off();
}

void commandLoop(Board& board) {
  SessionFlags& flags = board.caller.flags;
  while (!flags.exitRequest) {
    if (flags.sysopNext && !flags.loggedIn && !flags.onLine && !flags.exitRequest) {
      flags.sysopNext = 0;
      if (board.settings.config.offHook)
        modemOffHook(board);
      else
        dropDtr(board);
      systemAvailableAlert(board);
    }
    if (board.settings.commandLine.shellMode && !flags.loggedIn &&
        board.settings.config.forceLogin) {
      for (int attempt = 0; attempt < 4 && !flags.loggedIn && !flags.exitRequest; ++attempt)
        loginCommand(board, false, false);
      if (!flags.loggedIn) flags.exitRequest = 1;
    }
    if (flags.exitRequest) break;
    Command command = readCommand(board);
    flags.outputState = kOutputUninterruptible;
    if (flags.chatRequest) chatMode(board);
    if (flags.eventRequest && !flags.onLine) {
      runScheduler(board);
      flags.eventRequest = 0;
    }
    bool notUnderstood = false;
    if (flags.sysopMenuRequest)
      sysopMenu(board);
    else
      notUnderstood = dispatchCommand(board, command.dot, command.key);
    if (notUnderstood) {
      if (board.caller.session.expert)
        printText(board, " ?\n \n");
      else
        printText(board, "\n '?' for menu, 'H' for help.\n \n");
    }
  }
}

int runBoard(Board& board) {
  board.io.output.consoleAttr = 7;
  setUpConsoleScreen(board);
  showBanner(board);
  if (board.devices.clock.now() < kEarliestClock) {
    consolePrint(board, "\n\nPlease set your time and date!\n");
    board.devices.console.refresh();
    return 1;
  }
  rewritePrompt(board);
  systemUp(board);
  if (board.settings.commandLine.fixedSpeed >= 0) {
    board.settings.config.initBaud =
        static_cast<std::uint8_t>(board.settings.commandLine.fixedSpeed);
    setSpeed(board, board.settings.config.initBaud);
  }
  if (board.settings.commandLine.shellMode && board.devices.line.carrier()) goOnLine(board);
  showWelcome(board);
  board.caller.flags.sysopNext = 0;
  lockConsoleAtStart(board);
  autoLogin(board);
  if (board.settings.commandLine.shellMode) takeShellModeResults(board);
  activityStep(board);
  if (board.settings.commandLine.eventsOnly)
    runEventsOnly(board);
  else
    commandLoop(board);
  systemDown(board);
  return board.caller.flags.exitRequest > 0 ? board.caller.flags.exitRequest - 1 : 0;
}

}  // namespace varx
