// Accounts: login, logout and the settings of a caller not logged in.
#pragma once

#include <string_view>

namespace varx {

class Board;

// The session settings of a caller who is not logged in.
void setNobodyLoggedIn(Board& board);
// Logs the current user out; `hangUp` ends the call, `level` 0..2 is how
// much of the report is shown.
void logout(Board& board, bool hangUp, int level);
// Logs in with "initials;password" in one text, or with the two apart.
void login(Board& board, std::string_view initialsAndPassword);
void login(Board& board, std::string_view initials, std::string_view password);

}  // namespace varx
