#include "clock/format_time.h"

#include "main/board.h"

namespace varx {

// The board's own conversion letters are not built yet; the C library's
// stand in for them.
std::string formatTime(Board& board, std::size_t size, std::string_view format, std::time_t t) {
  if (t == 0) t = board.clock.now();
  std::tm tm = board.clock.localTime(t);
  char buffer[256];
  std::string f(format);
  std::size_t n = std::strftime(buffer, sizeof buffer, f.c_str(), &tm);
  return std::string(buffer, n < size ? n : size);
}

}  // namespace varx
