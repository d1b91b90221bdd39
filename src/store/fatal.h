#pragma once

#include <string_view>

namespace varx {

class Board;

// The way the board stops on an internal fault: the crash record, the saved
// tables, the crash screen, exit status 1.
[[noreturn]] void fatalError(Board& board, std::string_view message);

}  // namespace varx
