// Accounts: login, logout and the settings of a caller not logged in.
#pragma once

namespace varx {

class Board;

// The session settings of a caller who is not logged in.
void setNobodyLoggedIn(Board& board);
// Logs the current user out; `hangUp` ends the call, `level` 0..2 is how
// much of the report is shown.
void logout(Board& board, bool hangUp, int level);

}  // namespace varx
