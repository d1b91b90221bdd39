// A user's terminal settings and the account display.
#pragma once

namespace varx {

class Board;
struct LogRecord;

// The terminal configuration dialogue; with `askFirst`, "Is this OK" comes
// before any question.
void configDialogue(Board& board, bool askFirst);
// Shows the settings of an account.
void showUser(Board& board, const LogRecord& user);

}  // namespace varx
