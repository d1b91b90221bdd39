// A user's own settings: the terminal dialogue, the account display and the
// title and surname.
#pragma once

#include "users/config_dialogue.h"

namespace varx {

class Board;
struct LogRecord;

// Shows an account: name, flags, groups and balance for a logged-in
// caller, then the terminal settings. logBuf shows the session's settings.
void showUser(Board& board, const LogRecord& user);
// The sysop's Show user: asks who, and shows that account as to a
// logged-in caller.
void showOtherUser(Board& board);
// Enter Surname / Title for the caller's own account.
void setSurname(Board& board);

// logBuf takes the session settings, but keeps the account's own sysop
// flag: the session's may be the sysop menu's, which lasts only while the
// menu runs.
void sessionIntoLogBuf(Board& board);

}  // namespace varx
