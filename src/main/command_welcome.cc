// The greeting of a new caller and the Login command.
#include <string>

#include "board/board.h"
#include "board/version.h"
#include "clock/accounting.h"
#include "clock/format_time.h"
#include "device/call_window.h"
#include "device/modem.h"
#include "device/sysop_console.h"
#include "help/help_files.h"
#include "io/input.h"
#include "io/output.h"
#include "main/commands.h"
#include "rooms/navigation.h"
#include "store/record_files.h"
#include "users/login.h"
#include "users/new_user.h"

namespace varx {

namespace {

// Nobody logged in belongs to no group.
void clearGroupMemberships(Board& board) {
  // Membership is kept as a generation number. Setting it to the one before the group's own leaves
  // it out of step with the table, for all kMaxGroups slots.
  for (int group = 0; group < kMaxGroups; ++group)
    board.caller.logBuf.groupGen[group] = previousGen(board.store.groupTable[group].gen);
}

// A local session: the sysop holds the board and no call comes in.
void startLocalSession(Board& board) {
  board.caller.flags.consoleMode = 1;
  board.caller.flags.localSession = 1;
  activityStep(board);
  if (board.settings.config.offHook) modemOffHook(board);
}

}  // namespace

// Ends any session still open before it resets the state, so logout still finds the old caller's
// data. At the end it discards the bytes that arrived during the greeting, so that they are not
// taken for commands or initials.
void showWelcome(Board& board) {
  if (board.caller.flags.loggedIn) logout(board, false, 0);
  board.caller.session.echoMode = EchoMode::kBothSides;
  setNobodyLoggedIn(board);
  resetRoomEntries(board);
  clearGroupMemberships(board);
  if (board.settings.config.accounting) accountingUnlogged(board);

  board.devices.clock.sleep(100);
  // The caller's client has told its window's size by now.
  takeCallWindow(board);
  if (board.caller.flags.newCaller) {
    bool expert = board.caller.session.expert;
    // Expert mode is on just while the blurb is shown; the caller's own setting is kept aside and
    // put back after it.
    board.caller.session.expert = true;
    showBlurb(board, "hello");
    board.caller.session.expert = expert;
  }

  printText(board, "\n Welcome to %s, %s", board.settings.config.nodeName.c_str(),
            board.settings.config.nodeRegion.c_str());
  printText(board, "\n Running %s v%s", Varnox, kVersion);
  printText(board, "\n Beta Test Site");
  printText(board, "\n\n");
  std::string now = formatTime(board, 79, board.settings.config.vDateStamp.view(), 0);
  printText(board, " %s", now.c_str());
  // With forced login these keys would mislead, since newCallerKey goes straight on to ask for the
  // initials.
  if (!board.settings.config.forceLogin) {
    printText(board, "\n H for Help");
    printText(board, "\n ? for Menu");
    printText(board, "\n L to Login");
  }

  // The lobby has to be entered first, because the count below is taken for board.place.thisRoom.
  getRoom(board, kLobbySlot);
  int count = roomMessageCount(board, board.place.thisRoom);
  newLine(board);
  printText(board, "  %d %s ", count, count == 1 ? "message" : "messages");
  newLine(board);

  while (board.devices.line.received()) board.devices.line.get();
  setNewCallerPaging(board);
  takeCallWindow(board);
}

void loginCommand(Board& board, bool dot, bool title) {
  if (title) printText(board, "\bLogin");
  // No carrier and nobody logged in means that the login comes from the board's own side, so the
  // session is marked local before any question is asked.
  if (!board.devices.line.carrier() && !board.caller.flags.loggedIn) startLocalSession(board);
  if (board.caller.flags.loggedIn) {
    printText(board, "\n Already logged in!\n ");
    return;
  }
  std::string answer = askString(board, dot ? "" : "your initials", 62, Echo::kSecret);
  endInputLine(board);
  // Initials and password may come in one answer, parted by a semicolon, as in "ab;word". It is
  // passed on whole, and no password is asked for.
  if (answer.find(';') != std::string::npos) {
    login(board, answer);
    return;
  }
  // The first prompt allows more than 30 characters to make room for the joined form, so plain
  // initials are cut here: of 40 typed, the first 30 count.
  std::string initials = answer.substr(0, 30);
  std::string password = askString(board, "password", 30, Echo::kSecret);
  endInputLine(board);
  login(board, initials, password);
}

}  // namespace varx
