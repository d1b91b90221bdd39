// The accounts in log.dat as the rest of the board uses them: the current
// account (logBuf) and the session settings it holds, and finding an
// account by its name.
#pragma once

#include <string_view>

#include "board/records.h"

namespace varx {

class Board;

// The session settings to and from logBuf.
void copySessionFromLog(Board& board);
void copySessionToLog(Board& board);
// Writes logBuf (with the session settings) to the current user's slot.
void putLogBuf(Board& board);

// The log slot of the account named `name` (case ignored), read into
// `into`; -1 when there is none.
int findUser(Board& board, std::string_view name, LogRecord& into);
// The logTab position of that account, or -1.
int findUserPosition(Board& board, std::string_view name);

}  // namespace varx
