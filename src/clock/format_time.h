// The date and time formatter with the board's own conversion letters, the
// elapsed-time display, and the texts of DOS file dates and times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace varx {

class Board;

// Formats `t` (0 = now) in local time. A piece that would make the result
// longer than `size` characters ends the result before it.
std::string formatTime(Board& board, std::size_t size, std::string_view format, std::time_t t);
// The same on a broken-down time.
std::string formatTime(const std::tm& tm, std::size_t size, std::string_view format);

// The year in Roman numerals.
std::string romanNumeral(int value);

// The time since `since`: " N day(s) " when a day or more, then "hh:mm:ss".
std::string elapsedText(Board& board, std::time_t since);
// Prints elapsedText through the output layer.
void showElapsed(Board& board, std::time_t since);

// Directory listings: "91Jul11" for a DOS date (day 0 or a month out of
// range gives "80Jan01"), "hh:mm:ss" for a DOS time.
std::string dosDateText(std::uint16_t date);
std::string dosTimeText(std::uint16_t time);

}  // namespace varx
