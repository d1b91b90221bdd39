/*
 * Reads the weekday, hour and quarter hour from the board's clock and lets the sysop move that
 * clock. Date and time are set separately: each setter takes the present local fields, replaces
 * its own three and passes them to moveBoardTo, which shifts the board's time by the difference.
 * The prompts sit on top of the setters and change nothing once the session has ended.
 */
#include "clock/date_time.h"

#include <string>

#include "board/board.h"
#include "clock/format_time.h"
#include "io/input.h"
#include "io/output.h"

namespace varx {

namespace {

constexpr int kFirstYear = 1985;
// The records keep times as 32-bit seconds, which end in January 2038.
constexpr int kLastYear = 2037;

std::tm localNow(Devices& devices) {
  return devices.clock.localTime(devices.clock.now());
}

// The broken-down fields read as seconds; only differences are used, so the
// time zone does not matter.
std::time_t fieldSeconds(std::tm tm) {
  // timegm normalises the struct it is given, so it works on this function's own copy.
  return ::timegm(&tm);
}

// The board's time becomes the moment whose local fields are `want`. The
// second correction covers a change of daylight saving time in between.
void moveBoardTo(Devices& devices, const std::tm& want) {
  std::time_t now = devices.clock.now();
  std::time_t target = now + (fieldSeconds(want) - fieldSeconds(devices.clock.localTime(now)));
  // Moving from noon in winter to noon in July first lands on 13:00 where summer time adds an
  // hour; the fields then differ by -3600 seconds, which this takes off.
  target += fieldSeconds(want) - fieldSeconds(devices.clock.localTime(target));
  devices.clock.setBoardTime(target);
}

// The month must be 1 to 12, as it indexes the table.
int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The sysop left the menu's session (carrier gone, board stopping).
bool sessionOver(const CallerState& caller) {
  const SessionFlags& f = caller.flags;
  return f.exitRequest || f.carrierLost || (!f.onLine && !f.localSession);
}

void askDate(Board& board) {
  std::tm now = localNow(board.devices);
  // A board year past the last one allowed is not offered as the default; -1 is passed instead.
  long year = askNumber(board, "Year", kFirstYear, kLastYear,
                        now.tm_year + 1900 <= kLastYear ? now.tm_year + 1900 : -1);
  long month = askNumber(board, "Month", 1, 12, now.tm_mon + 1);
  // Takes up to 31 in any month; setBoardDate refuses a day the month lacks, and the date then
  // stays as it was.
  long day = askNumber(board, "Day", 1, 31, now.tm_mday);
  if (!sessionOver(board.caller))
    setBoardDate(board, static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

void askTime(Board& board) {
  std::tm now = localNow(board.devices);
  long hour = askNumber(board, "Hour", 0, 23, now.tm_hour);
  long minute = askNumber(board, "Minute", 0, 59, now.tm_min);
  long second = askNumber(board, "Second", 0, 59, now.tm_sec);
  if (!sessionOver(board.caller))
    setBoardTimeOfDay(board, static_cast<int>(hour), static_cast<int>(minute),
                      static_cast<int>(second));
}

}  // namespace

int currentWeekday(Board& board) {
  return localNow(board.devices).tm_wday;
}

int currentHour(Board& board) {
  return localNow(board.devices).tm_hour;
}

int currentQuarter(Board& board) {
  std::tm now = localNow(board.devices);
  // 13:50 gives 13 * 4 + 3 = 55.
  return now.tm_hour * 4 + now.tm_min / 15;
}

bool setBoardDate(Board& board, int year, int month, int day) {
  // The month is checked before daysInMonth is called, which keeps its table index in range.
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 ||
      day > daysInMonth(year, month))
    return false;
  std::tm want = localNow(board.devices);
  want.tm_year = year - 1900;
  want.tm_mon = month - 1;
  want.tm_mday = day;
  moveBoardTo(board.devices, want);
  return true;
}

bool setBoardTimeOfDay(Board& board, int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  std::tm want = localNow(board.devices);
  want.tm_hour = hour;
  want.tm_min = minute;
  want.tm_sec = second;
  moveBoardTo(board.devices, want);
  return true;
}

void showDateTime(Board& board, bool set) {
  if (set) {
    askDate(board);
    // Asked only after the date has moved, so the defaults offered for the time come from the
    // corrected clock. The display below follows even when the session is over.
    if (!sessionOver(board.caller)) askTime(board);
  }
  newLine(board);
  printText(board, " Current date is now: %s", formatTime(board, 79, "%x", 0).c_str());
  newLine(board);
  printText(board, " Current time is now: %s", formatTime(board, 79, "%X", 0).c_str());
}

}  // namespace varx
