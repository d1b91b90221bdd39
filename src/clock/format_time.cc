/*
 * Turns moments and spans into text by the board's own clock, so a date set by the sysop shows
 * here too.
 */
#include "clock/format_time.h"

#include <cstdio>

#include "board/board.h"
#include "io/output.h"

namespace varx {

std::string formatTime(Board& board, std::size_t size, std::string_view format, std::time_t t) {
  // A stored 0 meaning "never" would print as now; callers must catch it first.
  if (t == 0) t = board.devices.clock.now();
  return formatTime(board.devices.clock.localTime(t), size, format);
}

std::string elapsedText(Board& board, std::time_t since) {
  std::time_t elapsed = board.devices.clock.now() - since;
  // A start ahead of the clock shows as 00:00:00.
  if (elapsed < 0) elapsed = 0;
  long days = static_cast<long>(elapsed / 86400);
  long rest = static_cast<long>(elapsed % 86400);
  char text[64];
  std::string out;
  if (days != 0) {
    std::snprintf(text, sizeof text, " %ld %s ", days, days == 1 ? "day" : "days");
    out = text;
  }
  // 93784 seconds give " 1 day 02:03:04".
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", rest / 3600, rest / 60 % 60, rest % 60);
  return out + text;
}

void showElapsed(Board& board, std::time_t since) {
  printText(board, "%s", elapsedText(board, since).c_str());
}

}  // namespace varx
