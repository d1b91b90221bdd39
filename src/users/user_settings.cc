/*
 * Shows accounts and lets callers change their title and surname. Both display functions end in
 * showAccount, which prints the account part only when told to and the terminal part in either
 * case. The caller's own record in logBuf can lag behind the session, so it is refreshed from the
 * session before it is shown; other accounts are read into the shared scratch record. The surname
 * dialogue changes logBuf in memory and does not itself write it to disk.
 */
#include "users/user_settings.h"

#include <string>
#include <string_view>

#include "board/board.h"
#include "board/group_lookup.h"
#include "board/room_access.h"
#include "io/input.h"
#include "io/output.h"
#include "platform/text.h"
#include "users/login.h"

namespace varx {

namespace {

constexpr int kNameField = 30;

void showName(Board& board, const LogRecord& user) {
  bool surnames = board.settings.config.surnames;
  if (surnames && !user.title.empty())
    printText(board, "\n User [%s] %s", user.title.c_str(), user.name.c_str());
  else {
    printText(board, "\n User ");
    printColour(board, '3', "%s", user.name.c_str());
  }
  if (surnames && !user.surname.empty()) printText(board, " [%s]", user.surname.c_str());
}

// The first test covers the same seven flags as the table below, so an account with none of them
// gets no empty line. A flag added to one must be added to the other.
void showFlags(Board& board, const LogRecord& user) {
  if (!(user.unlisted || user.sysop || user.node || user.netUser || user.dungeoned ||
        user.moderator || user.aide))
    return;
  newLine(board);
  struct Flag {
    bool set;
    const char* word;
  };
  const Flag flags[] = {{user.sysop, " Sysop"},        {user.aide, " Aide"},
                        {user.unlisted, " Unlisted"},  {user.node, " Node"},
                        {user.netUser, " Netuser"},    {user.moderator, " Moderator"},
                        {user.dungeoned, " Dungeoned"}};
  for (const Flag& flag : flags)
    if (flag.set) printText(board, "%s", flag.word);
}

void showForwarding(Board& board, const LogRecord& user) {
  if (user.forwardTo.empty()) return;
  newLine(board);
  printText(board, " Private mail forwarded to ");
  // The name is printed only while an account of that name exists.
  if (findUserPosition(board, user.forwardTo.view()) >= 0)
    printText(board, "%s", user.forwardTo.c_str());
}

void showDefaultHall(Board& board, const LogRecord& user) {
  // The default hallway is stored as the hash of its name, with 0 for none, so the name has to be
  // found by hashing those in the hall table.
  if (user.defaultHall == 0) return;
  newLine(board);
  printText(board, " Default hallway: ");
  for (int h = 1; h < kMaxHalls; ++h) {
    const HallRecord& hall = board.store.hallTable[h];
    // A hallway the viewer may not enter is not named, even when it is the account's default.
    if (hall.inUse && nameHash(hall.name.view()) == user.defaultHall && hallAccessible(board, h))
      printText(board, "%s", hall.name.c_str());
  }
}

void showGroups(Board& board, const LogRecord& user) {
  newLine(board);
  printText(board, " Groups: ");
  for (int g = 0; g < kMaxGroups; ++g)
    if (isMember(board, user, g)) printText(board, "%s ", board.store.groupTable[g].name.c_str());
}

void showBalance(Board& board, const LogRecord& user) {
  // Nothing is shown where credit does not apply: accounting is off or the account is exempt.
  if (!board.settings.config.accounting || user.noAccounting) return;
  newLine(board);
  // Printed without decimals, so a balance of 59.6 shows as 60.
  printText(board, " Number of %s%s remaining %.0f", board.settings.config.creditName.c_str(),
            user.balance == 1 ? "" : "s", static_cast<double>(user.balance));
}

// The settings that make sense before login are always printed. The terminal type and the room
// descriptions wait for loggedIn, the latter also for the board's roomTell setting.
void showTerminal(Board& board, const LogRecord& user, bool loggedIn) {
  printText(board, "\n Width %d, ", user.width);
  if (user.upperCase) printText(board, "UPPERCASE ONLY, ");
  if (!user.linefeeds) printText(board, "No ");
  printText(board, "Linefeeds, ");
  printText(board, "%d nulls, ", user.nulls);
  if (!user.tabs) printText(board, "No ");
  printText(board, "Tabs");
  printText(board, user.oldToo ? "\n Print" : "\n Do not print");
  printText(board, " last Old message on N>ew Message request.");
  if (loggedIn) printText(board, "\n Terminal type: %s", user.termType.c_str());
  if (user.autoNextHall) printText(board, "\n Auto-next hall on.");
  if (board.settings.config.roomTell && loggedIn) {
    printText(board, user.roomDescriptions ? "\n Display" : "\n Do not display");
    printText(board, " room descriptions.");
  }
  newLine(board);
}

// `loggedIn`: the display of a logged-in caller, with the account part.
void showAccount(Board& board, const LogRecord& user, bool loggedIn) {
  // Compares addresses, not contents: only the live record is refreshed, and since user refers to
  // that same object the lines below see the new values. Without this the caller would be shown
  // settings from before the latest changes in the session.
  if (&user == &board.caller.logBuf) sessionIntoLogBuf(board);
  if (loggedIn) {
    showName(board, user);
    showFlags(board, user);
    showForwarding(board, user);
    showDefaultHall(board, user);
    showGroups(board, user);
    showBalance(board, user);
  }
  showTerminal(board, user, loggedIn);
}

// The present value is handed to the prompt. An answer that is empty after normalising leaves the
// field as it was, so this cannot be used to clear a title or surname.
void replaceName(Board& board, const char* what, FixedString<31>& field) {
  std::string answer = askLine(board, what, kNameField, false, Echo::kNormal, field.c_str());
  normalize(answer);
  if (!answer.empty()) field = answer;
}

}  // namespace

void sessionIntoLogBuf(Board& board) {
  // Saved first because the copy below overwrites the flag along with the other settings.
  bool sysop = board.caller.logBuf.sysop;
  copySessionToLog(board);
  board.caller.logBuf.sysop = sysop;
}

void showUser(Board& board, const LogRecord& user) {
  // Before login there is no account to describe, so only the terminal part appears.
  showAccount(board, user, board.caller.flags.loggedIn != 0);
}

void showOtherUser(Board& board) {
  std::string name = askString(board, "who", kNameField, Echo::kNormal);
  // The caller's own name is answered from logBuf, which holds this call's changes, instead of
  // from the stored record.
  if (board.caller.flags.loggedIn && !name.empty() &&
      sameIgnoringCase(name, board.caller.logBuf.name.view())) {
    showAccount(board, board.caller.logBuf, true);
  } else if (name.empty() || findUser(board, name, board.caller.logScratch) < 0) {
    printText(board, "No '%s' known. \n ", name.c_str());
  } else {
    // Passes true whatever the viewer's own state, so the account part is shown even to someone
    // who is not logged in.
    showAccount(board, board.caller.logScratch, true);
  }
}

// The checks run from board to account: surnames switched off stop everybody, the sysop included,
// while the ban on entering one and the lock on the single account hold back only the others.
void setSurname(Board& board) {
  if (!board.settings.config.surnames) {
    printText(board, "\b\n\nSurnames & Titles are not allowed on this system.\n");
    newLine(board);
    return;
  }
  if (!board.caller.session.sysop) {
    if (!board.settings.config.enterSur) {
      printText(board, "\b\n\n  --Users can't enter their surname.\n ");
      return;
    }
    if (board.caller.logBuf.locked) {
      printText(board, "\b\n\n  --Your surname has been locked!\n ");
      return;
    }
  }
  printText(board, "\bSurname / Title\n ");
  replaceName(board, "title", board.caller.logBuf.title);
  replaceName(board, "surname", board.caller.logBuf.surname);
}

}  // namespace varx
