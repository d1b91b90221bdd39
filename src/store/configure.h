// How a configuration that cannot go on ends the program (the start-up's
// configuration itself is main/configuration.h).
#pragma once

#include <string_view>

#include "store/config_reader.h"

namespace varx {

class Board;

// Shows `message` (when not empty) and "Fatal configuration error.
// Aborting.", then ends the program with exit status 7.
[[noreturn]] void configurationAbort(Board& board, std::string_view message);

// Ends the program with `status` once the console shows what was said.
[[noreturn]] void endBoard(Board& board, int status);
// Ends the program when a setting file could not be read: status 7 after the
// configuration abort, `missingStatus` when the file is missing.
void stopOnSettingsFailure(Board& board, SettingsResult result, int missingStatus);

}  // namespace varx
