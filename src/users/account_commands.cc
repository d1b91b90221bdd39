#include "users/account_commands.h"

#include <optional>
#include <string>

#include "board/board.h"
#include "device/trap.h"
#include "io/input.h"
#include "io/output.h"
#include "store/fatal.h"
#include "store/password_hash.h"
#include "store/record_files.h"
#include "users/login.h"

namespace varx {

namespace {

constexpr std::size_t kLoginField = 30;
// Shown for the password before it is changed: only its hash is stored.
constexpr const char* kStoredPasswordMask = "(hidden)";

// A new password must not open another account first: its hash must be
// free, unless it is the user's own password again.
bool acceptablePassword(const Board& board, std::string_view password) {
  if (checkPassword(board.caller.logBuf, password)) return true;
  return password.size() >= 2 && !passwordHashTaken(board, password);
}

// Asks until the password is acceptable or the caller is gone; `given`
// came with the initials.
std::optional<std::string> askNewPassword(Board& board, std::optional<std::string> given) {
  for (;;) {
    if (!given) given = askString(board, "new password", kLoginField, Echo::kSecret);
    if (!callerPresent(board)) return std::nullopt;
    if (acceptablePassword(board, *given)) return given;
    given.reset();
    printText(board, "\n Poor password\n ");
  }
}

}  // namespace

void changePassword(Board& board) {
  if (!board.caller.flags.loggedIn) {
    printText(board, "\n --Must be logged in.\n ");
    return;
  }
  LogRecord& log = board.caller.logBuf;
  showLogin(board, log.name.view(), log.initials.view(), kStoredPasswordMask);
  if (askYesNo(board, "Change", 0) != kYes) return;
  std::string answer = askString(board, "your new initials", 40, Echo::kSecret);
  std::string initials = answer.substr(0, kLoginField);
  std::optional<std::string> given;
  if (answer.find(';') != std::string::npos) {
    LoginText typed = splitLogin(answer);
    initials = typed.initials;
    given = typed.password;
  }
  // A caller who leaves before a good password is in (perhaps in the middle
  // of typing it) keeps the old login.
  std::optional<std::string> password = askNewPassword(board, given);
  if (!password) return;
  log.initials = initials;
  if (!setPassword(log, *password, board.caller.loginState.boardSalt)) fatalError(board, "low mem");
  // logTab and the record change together, so the new login always works.
  if (!board.store.logTab.empty()) {
    board.store.logTab[0].initialsHash = nameHash(log.initials.view());
    board.store.logTab[0].passwordHash = passwordNameHash(log);
  }
  putLogBuf(board);
  showLogin(board, log.name.view(), log.initials.view(), *password);
  trap(board, kTrapPassword, "Password changed");
}

void setForwarding(Board& board) {
  std::string name = askString(board, "forwarding name", kLoginField, Echo::kNormal);
  if (name.empty()) {
    printText(board, " Private mail now routed to you");
    board.caller.logBuf.forwardTo = "";
  } else if (findUser(board, name, board.caller.logScratch) < 0) {
    printText(board, "No '%s' known.", name.c_str());
    return;
  } else {
    printText(board, " Private mail now routed to %s", board.caller.logScratch.name.c_str());
    board.caller.logBuf.forwardTo = board.caller.logScratch.name.view();
  }
  if (board.caller.flags.loggedIn) putLogBuf(board);
}

void killAccount(Board& board) {
  std::string name = askString(board, "who", kLoginField, Echo::kNormal);
  int position = name.empty() ? -1 : findUserPosition(board, name);
  if (position < 0) {
    printText(board, "No '%s' known. \n ", name.c_str());
    return;
  }
  LogTabEntry& entry = board.store.logTab[position];
  if (board.caller.flags.loggedIn && entry.slot == board.caller.thisLog) {
    printText(board, "Cannot kill your own account, log out first.\n");
    return;
  }
  if (askYesNo(board, "Confirm", 0) != kYes) return;
  LogRecord& account = board.caller.logScratch;
  getLog(board, account, entry.slot);
  printText(board, "'%s' terminated.\n ", account.name.c_str());
  trap(board, kTrapSysop, "User %s terminated", account.name.c_str());
  freeAccount(board, static_cast<std::size_t>(position), account);
}

void freeAccount(Board& board, std::size_t position, LogRecord& account) {
  LogTabEntry& entry = board.store.logTab[position];
  entry.passwordHash = entry.initialsHash = entry.nameHash = 0;
  entry.permanent = false;
  account.name.raw()[0] = 0;
  account.initials.raw()[0] = 0;
  // Nothing of the secret stays behind in the freed slot.
  setPassword(account, "", board.caller.loginState.boardSalt);
  account.inUse = account.permanent = false;
  putLog(board, account, entry.slot);
}

}  // namespace varx
