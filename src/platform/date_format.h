// The date and time formatter with the board's own conversion letters ("%"
// and a letter stand for a part of the time; unknown letters give nothing),
// and the texts of DOS file dates and times. Shared by the board and bulkfit,
// which shows message dates the way the board does with #DATESTAMP.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace varx {

// Formats a broken-down time. A piece that would make the result longer than
// `size` characters ends the result before it.
std::string formatTime(const std::tm& tm, std::size_t size, std::string_view format);

// The year in Roman numerals.
std::string romanNumeral(int value);

// Directory listings: "91Jul11" for a DOS date (day 0 or a month out of
// range gives "80Jan01"), "hh:mm:ss" for a DOS time.
std::string dosDateText(std::uint16_t date);
std::string dosTimeText(std::uint16_t time);

}  // namespace varx
