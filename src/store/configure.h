// The full configuration: config.vrx read, the data files created where
// they are missing, and the indexes built from them.
#pragma once

#include <string_view>

namespace varx {

class Board;

void configureSystem(Board& board);

// Shows `message` (when not empty) and "Fatal configuration error.
// Aborting.", then ends the program with exit status 7.
[[noreturn]] void configurationAbort(Board& board, std::string_view message);

}  // namespace varx
