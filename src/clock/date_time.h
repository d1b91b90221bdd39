// The board's date and time: the current weekday, hour and quarter hour, and
// the sysop's date and time setting.
//
// Setting the date never touches the machine's clock: the board keeps its
// own correction in its Clock, which every reading of the time adds.
#pragma once

#include <ctime>

namespace varx {

class Board;

// 0 = Sunday.
int currentWeekday(Board& board);
// 0 to 23.
int currentHour(Board& board);
// 0 to 95.
int currentQuarter(Board& board);

// With `set`, asks for the year, month and day, sets the date, then asks for
// the hour, minute and second and sets the time; then shows both.
void showDateTime(Board& board, bool set);

// The board's time moves so that its local date becomes year-month-day (the
// time of day kept); false for a date that does not exist.
bool setBoardDate(Board& board, int year, int month, int day);
// The board's local time of day becomes hour:minute:second.
bool setBoardTimeOfDay(Board& board, int hour, int minute, int second);

}  // namespace varx
