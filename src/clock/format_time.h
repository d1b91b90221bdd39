// The board's date and time texts: its formatter on the board's clock (the
// formatter itself and the DOS file dates are the platform's), and the
// elapsed-time display.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/date_format.h"

namespace varx {

class Board;

// Formats `t` (0 = now) in local time. A piece that would make the result
// longer than `size` characters ends the result before it.
std::string formatTime(Board& board, std::size_t size, std::string_view format, std::time_t t);

// The time since `since`: " N day(s) " when a day or more, then "hh:mm:ss".
std::string elapsedText(Board& board, std::time_t since);
// Prints elapsedText through the output layer.
void showElapsed(Board& board, std::time_t since);

}  // namespace varx
