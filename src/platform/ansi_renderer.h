// Draws the PC screen on an ANSI terminal. A shadow copy of what the terminal
// shows is kept, so each refresh sends only the cells that changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace varx {

// A terminal that shows the PC screen: the alternate screen, autowrap off (so
// writing the bottom-right cell of the status row cannot scroll), cleared;
// and what gives the terminal back as it was.
inline constexpr std::string_view kAnsiEnterScreen = "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
inline constexpr std::string_view kAnsiLeaveScreen = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

class AnsiRenderer {
 public:
  // The bytes that turn what the terminal shows into `screen`: changed cells
  // as UTF-8 with their colours, then the cursor. Empty when nothing changed.
  std::string render(const Screen& screen);
  // The terminal's contents are unknown (it is new, was resized, or an outside
  // program used it): the next render draws every cell.
  void invalidate();

  // The SGR sequence for a PC attribute: colours 0-7 reordered for ANSI,
  // bright foregrounds as 90-97, bit 7 as blink.
  static std::string sgr(std::uint8_t attr);

 private:
  void moveTo(std::string& out, int row, int column);

  Screen shadow_;
  bool shadowValid_ = false;
  // What the terminal is known to have; -1 for unknown.
  int attr_ = -1;
  int row_ = -1;
  int column_ = -1;
  int cursorVisible_ = -1;
};

}  // namespace varx
