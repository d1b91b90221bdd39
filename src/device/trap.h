// The trap log: one dated line for every event of a category that is on.
#pragma once

#include <cstdio>

#include "board/config_record.h"
#include "board/trap_state.h"
#include "platform/printf_format.h"

namespace varx {

class Board;

// Writes "stamp:  text" when `category` is switched on, flushed at once so
// that the line survives a crash. Dropped when the file could not be opened.
void trap(Board& board, TrapCategory category, const char* format, ...) VARX_PRINTF(3, 4);
void openTrapFile(Board& board);
void closeTrapFile(Board& board);
// The warnings of the setting files not yet in the trap log go there, under
// ERROR.
void trapSettingsWarnings(Board& board);

}  // namespace varx
