// The command keys the board answers so far.
#include "main/commands.h"

#include <cctype>
#include <string>

#include "clock/format_time.h"
#include "device/modem.h"
#include "device/sysop_console.h"
#include "help/help_files.h"
#include "io/input.h"
#include "io/output.h"
#include "main/board.h"
#include "main/version.h"
#include "rooms/room_prompt.h"
#include "users/login.h"

namespace varx {

namespace {
std::uint8_t readUpper(Board& board) {
  return static_cast<std::uint8_t>(std::toupper(waitKey(board)));
}

void logOutIfGone(Board& board) {
  if (board.flags.carrierLost || board.flags.exitRequest) {
    board.flags.carrierLost = 0;
    if (board.flags.loggedIn) logout(board, false, 1);
  }
}
}  // namespace

Command readCommand(Board& board) {
  Command command;
  board.flags.outputState = kOutputUninterruptible;
  showAd(board, false);
  showRoomPrompt(board);
  board.flags.inputContext = 1;
  do {
    command.key = readUpper(board);
  } while (command.key == 'P');
  if (command.key == ' ' || command.key == '.' || command.key == ',' || command.key == '/') {
    command.dot = true;
    command.key = readUpper(board);
  }
  board.flags.inputContext = 0;
  logOutIfGone(board);
  return command;
}

bool dispatchCommand(Board& board, bool dot, std::uint8_t key) {
  (void)dot;
  bool notUnderstood = false;
  switch (key) {
    case 0:
      if (board.flags.newCaller) {
        showWelcome(board);
        board.flags.newCaller = 0;
      }
      logOutIfGone(board);
      break;
    case 8:
      printText(board, "  ");
      break;
    case '!':
      printText(board, "\bIBM Graphics %s\n ", board.session.ibmGraphics ? "Off" : "On");
      board.session.ibmGraphics = !board.session.ibmGraphics;
      break;
    case '~':
      printText(board, "\bAnsi %s\n ", board.session.ansi ? "Off" : "On");
      board.session.ansi = !board.session.ansi;
      break;
    case '?':
      showHelpFile(board, "mainopt.mnu", true);
      board.flags.outputState = kOutputNormal;
      break;
    case 'T':
      printText(board, "\bTerminate \bQuit-also\n ");
      if (askYesNo(board, "Confirm", 0) == kYes &&
          (board.flags.onLine || board.flags.localSession)) {
        logout(board, true, 1);
        modemReset(board);
      }
      break;
    default:
      notUnderstood = true;
  }
  activityStep(board);
  return notUnderstood;
}

void showWelcome(Board& board) {
  if (board.flags.loggedIn) logout(board, false, 1);
  board.session.echoMode = 2;
  setNobodyLoggedIn(board);
  board.clock.sleep(100);
  if (board.flags.newCaller) {
    bool expert = board.session.expert;
    board.session.expert = true;
    showBlurb(board, "hello");
    board.session.expert = expert;
  }
  printText(board, "\n Welcome to %s, %s", board.config.nodeName.c_str(),
            board.config.nodeRegion.c_str());
  printText(board, "\n Running %s v%s", Varnox, kVersion);
  printText(board, "\n Beta Test Site");
  printText(board, "\n\n");
  std::string now = formatTime(board, 79, board.config.vDateStamp.view(), 0);
  printText(board, " %s", now.c_str());
  if (!board.config.forceLogin) {
    printText(board, "\n H for Help");
    printText(board, "\n ? for Menu");
    printText(board, "\n L to Login");
  }
  newLine(board);
  printText(board, "  %d %s ", 0, "messages");
  newLine(board);
  while (board.line.received()) board.line.get();
  board.session.screenLines = 23;
}

}  // namespace varx
