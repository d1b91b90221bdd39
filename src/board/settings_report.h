// What the setting files said while they were read, kept for the trap log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varx {

class Board;

// The console's text is soon cleared and a board without a terminal has
// none: the warnings wait here for the trap log, and a fatal message is
// handed to a hook the start-up sets, before the board ends.
struct SettingsReport {
  std::vector<std::string> warnings;  // not yet in the trap log
  void (*fatal)(Board& board, std::string_view message) = nullptr;
};

}  // namespace varx
