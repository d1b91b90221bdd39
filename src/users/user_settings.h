// A user's terminal settings and the account display.
#pragma once

#include "users/config_dialogue.h"

namespace varx {

class Board;
struct LogRecord;

// Shows the settings of an account.
void showUser(Board& board, const LogRecord& user);

}  // namespace varx
