// The login of a caller, with an account or without one, and for callers
// without an account: the new-user policy of #PRIVATE, the
// registration dialogue, the building of a new account and the application
// form appended to newuser.log.
#pragma once

#include <string_view>

namespace varx {

class Board;

// Logs in with "initials;password" in one text, or with the two apart. A
// caller with no account meets the new-user policy.
void login(Board& board, std::string_view initialsAndPassword);
void login(Board& board, std::string_view initials, std::string_view password);
// A caller whose login matched no account.
void newUserPolicy(Board& board, std::string_view initials, std::string_view password);
// Registration with the initials and password typed at login; on success a
// new account exists and the caller is logged in.
void newUserDialogue(Board& board, std::string_view initials, std::string_view password);
// The new account in a reused log slot: its logTab position, or -1 when
// every slot is permanent.
int createUser(Board& board, std::string_view name, std::string_view initials,
               std::string_view password);
// The application form; -1 when the home directory cannot be entered.
int userApplication(Board& board);

}  // namespace varx
