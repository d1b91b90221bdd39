// The sysop's one-key account editor.
#pragma once

#include <string_view>

namespace varx {

class Board;

// Edits the account named `name` in logScratch and writes it when the sysop
// saves; the caller's own account keeps the session in step.
void editAccount(Board& board, std::string_view name);

}  // namespace varx
