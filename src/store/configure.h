// The full configuration: config.vrx read, the data files created where
// they are missing, and the indexes built from them.
#pragma once

#include <string_view>

#include "store/config_reader.h"

namespace varx {

class Board;

void configureSystem(Board& board);

// Shows `message` (when not empty) and "Fatal configuration error.
// Aborting.", then ends the program with exit status 7.
[[noreturn]] void configurationAbort(Board& board, std::string_view message);

// Ends the program with `status` once the console shows what was said.
[[noreturn]] void endBoard(Board& board, int status);
// Ends the program when a setting file could not be read: status 7 after the
// configuration abort, `missingStatus` when the file is missing.
void stopOnSettingsFailure(Board& board, SettingsResult result, int missingStatus);

}  // namespace varx
