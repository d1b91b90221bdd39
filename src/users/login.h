// Accounts: finding a user, login, the welcome-back summary, logout, and the
// session settings that follow the logged-in user.
#pragma once

#include <string>
#include <string_view>

#include "store/accounts.h"

namespace varx {

class Board;
struct LogRecord;

// The session settings of a caller who is not logged in.
void setNobodyLoggedIn(Board& board);
// The paging a new caller gets from the welcome, and a new account starts
// with.
void setNewCallerPaging(Board& board);
// True when some account's password has the same nameHash as `password`.
bool passwordHashTaken(const Board& board, std::string_view password);

// The logTab position of the account these open, or -1; on success the
// account is in logBuf.
int checkLogin(Board& board, std::string_view initials, std::string_view password);

struct LoginText {
  std::string initials;
  std::string password;
};
// "initials;password": each part cut to 30 characters and normalised.
LoginText splitLogin(std::string_view text);
// The name, initials and password, the last two only on the side the user
// sits at. An empty password shows nothing: stored passwords cannot be
// shown, only one the user has just typed.
void showLogin(Board& board, std::string_view name, std::string_view initials,
               std::string_view password);

// Logs in to the account these open. False when none matched (a failed
// login is noted), for the new-user policy to take the caller; true when the
// login is done or the call is ending.
bool accountLogin(Board& board, std::string_view initials, std::string_view password);
// Logs in the account named `name` without its password (-u).
void loginByName(Board& board, std::string_view name);
// The last two steps of a login, also reached after a registration: the
// Lobby's new messages and the rooms with news, then the call is counted.
void showLoginNews(Board& board);
void finishLogin(Board& board);

void welcomeBack(Board& board);
// Moves logTab entry `position` (the current user) to the top.
void moveToTop(Board& board, int position);
// Logs the current user out; `hangUp` ends the call, `level` 0..2 is how
// much of the report is shown.
void logout(Board& board, bool hangUp, int level);

// The accounting steps of a login: groups, daily credit, check. False when
// the call was refused; the caller is then logged out and the line hung up.
bool accountingLogin(Board& board);
// The accounting before every command (accountingAtPrompt); a call whose
// time is up is logged out and hung up.
void accountingPrompt(Board& board);
// Hangs up: the command loop then logs the caller out.
void endCall(Board& board);

}  // namespace varx
