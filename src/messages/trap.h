// The trap log: one dated line for every event of a category that is on.
#pragma once

#include "io/output.h"
#include "store/config_record.h"

namespace varx {

class Board;

void trap(Board& board, TrapCategory category, const char* format, ...) VARX_PRINTF(3, 4);
void openTrapFile(Board& board);
void closeTrapFile(Board& board);

}  // namespace varx
