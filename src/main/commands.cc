// Reading a command at the room prompt and running it: the sysop's external
// commands first, then the built-in table.
#include "main/commands.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "admin/chat.h"
#include "admin/menus.h"
#include "board/board.h"
#include "clock/accounting.h"
#include "device/modem.h"
#include "device/sysop_console.h"
#include "doors/applications.h"
#include "files/transfers.h"
#include "help/help_files.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "net/exchange.h"
#include "rooms/navigation.h"
#include "rooms/room_prompt.h"
#include "store/data_files.h"
#include "users/login.h"

namespace varx {

namespace {

// Reads a command at the room prompt and carries it out. readCommand shows the prompt and returns
// a key with or without a dot; dispatchCommand offers a plain key to the external commands and, if
// none ran, gives it to the built-in switch. Key 0 is no typed command but the sign of an event,
// and leads to the greeting and login of a new caller or to the exchange with a node. Handlers
// share the caller's flags, and a result of true means that the key was not understood.
bool isDotKey(std::uint8_t key) {
  return key == ' ' || key == '.' || key == ',' || key == '/';
}

// Every external command bound to `key` runs, in table order; true when one
// did.
bool runExternalCommands(Board& board, std::uint8_t key) {
  bool ran = false;
  for (const ExternalEntry& entry : board.settings.external.commands) {
    // The first empty name ends the table, so an entry placed after a gap is not found.
    if (entry.name.empty()) break;
    // A command is bound to the first letter of its name. The cast matters because toupper is
    // undefined for negative values, which a plain char may hold. The key must already be in upper
    // case.
    if (std::toupper(static_cast<unsigned char>(entry.name.c_str()[0])) != key ||
        !externalCommandUsable(board, entry))
      continue;
    runExternal(board, entry);
    ran = true;
  }
  return ran;
}

void showMainMenu(Board& board) {
  showHelpFile(board, "mainopt.mnu", true);
  // Reset between the two lists, so that however the output of the help file ended does not carry
  // over to the external commands.
  board.caller.flags.outputState = kOutputNormal;
  listExternalCommands(board);
}

void logOutIfGone(Board& board) {
  if (board.caller.flags.carrierLost || board.caller.flags.exitRequest) {
    // Cleared once dealt with, so the same loss is not handled twice. exitRequest stays set.
    board.caller.flags.carrierLost = 0;
    if (board.caller.flags.loggedIn) logout(board, false, 1);
  }
}

// Ends the call of a caller who could not log in.
void hangUp(Board& board) {
  if (board.settings.commandLine.shellMode)
    board.caller.flags.exitRequest = 1;
  else
    modemReset(board);
}

bool callerGone(Board& board) {
  // Looks at the line itself as well as the flags, so the login loop also stops when the carrier
  // has dropped but carrierLost is not yet set.
  return board.caller.flags.carrierLost || board.caller.flags.exitRequest ||
         !board.devices.line.carrier();
}

// The NUL key that waitKey returns after an event. True when it counts as
// not understood.
bool newCallerKey(Board& board) {
  bool notUnderstood = false;
  if (board.caller.flags.newCaller) {
    showWelcome(board);
    if (board.settings.config.forceLogin) {
      newLine(board);
      newLine(board);
      // Four attempts at most, fewer when one succeeds or the caller is gone. After that a caller
      // still not logged in is cut off.
      for (int attempt = 0; attempt < 4 && !board.caller.flags.loggedIn && !callerGone(board);
           ++attempt)
        loginCommand(board, false, false);
      if (!board.caller.flags.loggedIn) {
        hangUp(board);
        notUnderstood = true;
      }
    }
    // Cleared last, because showWelcome reads it to decide whether to show the hello blurb.
    board.caller.flags.newCaller = 0;
  }
  // An account marked as a node gets the exchange instead of a prompt, and its call ends here.
  if (board.caller.flags.loggedIn && board.caller.logBuf.node) {
    answerNode(board);
    SessionFlags& flags = board.caller.flags;
    // carrierLost is among the flags cleared, so the logOutIfGone below acts only if it is raised
    // again or an exit was requested.
    flags.onLine = flags.carrierSeen = flags.newCaller = flags.carrierLost = flags.localSession = 0;
    board.devices.clock.sleep(2000);
    modemReset(board);
    logout(board, false, 0);
  }
  logOutIfGone(board);
  return notUnderstood;
}

void toggleOffLineReader(Board& board) {
  printText(board, "\b\bOff-Line Reader");
  newLine(board);
  if (board.caller.flags.localSession) {
    printText(board, "You MUST be remote for this!");
    newLine(board);
  } else if (askYesNo(board, "Are you ready to receive your rooms", 0) == kYes) {
    // No setting is switched here: a yes runs the same exchange that a node account gets.
    answerNode(board);
  }
}

void loginKey(Board& board, bool dot) {
  // After a yes the old session ends first. After a no, loginCommand still runs and reports that
  // the caller is already logged in.
  if (board.caller.flags.loggedIn && askYesNo(board, "Confirm", 0) == kYes)
    terminateCommand(board, dot, 'S');
  loginCommand(board, dot, true);
}

// The built-in commands; true when the key is not one of them.
bool builtInCommand(Board& board, bool dot, std::uint8_t key) {
  SessionSettings& session = board.caller.session;
  switch (key) {
    case 0:
      return newCallerKey(board);
    case 8:
      printText(board, "  ");
      return false;
    case '!':
      // The text is chosen before the setting flips, so it names the state to come: "Off" while
      // graphics are still on.
      printText(board, "\bIBM Graphics %s\n ", session.ibmGraphics ? "Off" : "On");
      session.ibmGraphics = !session.ibmGraphics;
      return false;
    case '~':
      printText(board, "\bAnsi %s\n ", session.ansi ? "Off" : "On");
      session.ansi = !session.ansi;
      return false;
    case '+':
    case '=':
      printText(board, "\bEntering Next Room: ");
      stepRoom(board, true);
      return false;
    case '-':
      printText(board, "\bEntering Previous Room: ");
      stepRoom(board, false);
      return false;
    case '>':
    case ']':
      printText(board, "\bEntering Next Hall: ");
      stepHall(board, true);
      return false;
    case '<':
    case '[':
      printText(board, "\bEntering Previous Hall: ");
      stepHall(board, false);
      return false;
    case '?':
      showMainMenu(board);
      return false;
    case 'A':
      // Returning true makes the key look unknown to a caller who is no aide. S and Z treat
      // callers without the right in the same way.
      if (!session.aide) return true;
      aideMenu(board, dot ? 0 : 'E');
      return false;
    case 'B':
      gotoCommand(board, dot, true);
      return false;
    case 'C':
      requestChat(board);
      return false;
    case 'D':
      downloadCommand(board);
      return false;
    case 'E':
      enterCommand(board, dot, 'M');
      return false;
    case 'F':
    case 'N':
    case 'O':
    case 'R':
      // The key doubles as the default sub-key, so a plain N reads new messages and a plain O old
      // ones. In the dot form the sub-key is read instead, and the four keys do the same.
      readMessagesCommand(board, dot, key);
      return false;
    case 'G':
      gotoCommand(board, dot, false);
      return false;
    case 'H':
      helpCommand(board, dot);
      return false;
    case 'I':
      printText(board, "\bIntro to %s\n ", board.settings.config.nodeName.c_str());
      showHelpFile(board, "intro.hlp", true);
      return false;
    case 'J':
      printText(board, "\bJump back to ");
      jumpBack(board);
      return false;
    case 'K':
      knownCommand(board, dot, 'R');
      return false;
    case 'L':
      loginKey(board, dot);
      return false;
    case 'S':
      if (!dot || !session.sysop) return true;
      printText(board, "\b\bSysop Menu");
      newLine(board);
      sysopMenu(board);
      return false;
    case 'T':
      terminateCommand(board, dot, 'Q');
      return false;
    case 'U':
      uploadCommand(board);
      return false;
    case 'X':
      // Two commands share this key: plain X takes Enter's X and excludes the room, while the dot
      // form switches expert mode.
      if (!dot) {
        enterCommand(board, false, 'X');
        return false;
      }
      printText(board, "\bXpert %s", session.expert ? "Off" : "On");
      newLine(board);
      session.expert = !session.expert;
      return false;
    case 'Z':
      if (!dot || !board.caller.flags.loggedIn || !board.caller.logBuf.offlineReader) return true;
      toggleOffLineReader(board);
      return false;
    default:
      return true;
  }
}

}  // namespace

std::uint8_t subKey(Board& board, bool dot, std::uint8_t defaultKey) {
  if (dot) return upperKey(waitKey(board));
  // The default is echoed so that the backspace at the start of the sub-command's title has a
  // character to step over.
  echoKey(board, defaultKey);
  return defaultKey;
}

Command readCommand(Board& board) {
  Command command;
  board.caller.flags.outputState = kOutputUninterruptible;
  if (board.settings.config.accounting && !board.caller.logBuf.noAccounting)
    accountingPrompt(board);
  showAd(board, false);
  showRoomPrompt(board);
  board.caller.flags.inputContext = InputContext::kCommandPrompt;
  // A P is dropped here and the wait goes on, so a plain P does not reach the external commands
  // either.
  do {
    command.key = upperKey(waitKey(board));
  } while (command.key == 'P');  // Ctrl-S arrives as P
  if (isDotKey(command.key)) {
    command.dot = true;
    command.key = upperKey(waitKey(board));
  }
  board.caller.flags.inputContext = InputContext::kOther;
  // A caller who vanished during the wait is logged out before the command is returned, so it is
  // dispatched without that login.
  logOutIfGone(board);
  return command;
}

bool dispatchCommand(Board& board, bool dot, std::uint8_t key) {
  bool notUnderstood = false;
  // The dot form skips the external commands, so a built-in command stays reachable through it
  // when an external one has taken its letter. If an external command ran, the built-in one does
  // not, and the key counts as understood.
  if (dot || !runExternalCommands(board, key)) notUnderstood = builtInCommand(board, dot, key);
  // Tested after the command has run, so an unverified account that has just logged in is put out
  // again at once.
  if (board.caller.flags.loggedIn && board.caller.logBuf.unverified) logout(board, false, 1);
  activityStep(board);
  return notUnderstood;
}

}  // namespace varx
