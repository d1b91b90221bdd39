// The date and time formatter with the board's own conversion letters.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace varx {

class Board;

// Formats `t` (0 = now) in local time, at most `size` characters.
std::string formatTime(Board& board, std::size_t size, std::string_view format, std::time_t t);

}  // namespace varx
