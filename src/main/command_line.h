// The switches of the board's command line.
#pragma once

#include <string>
#include <vector>

#include "board/session.h"

namespace varx {

struct CommandLineResult {
  CommandLineSettings settings;
  // What the switches report on the console, in order.
  std::string messages;
  // Set when the program must stop at once with this status (an unknown
  // switch).
  int exitStatus = -1;
};

CommandLineResult parseCommandLine(const std::vector<std::string>& args);

}  // namespace varx
