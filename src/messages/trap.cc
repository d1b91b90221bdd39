#include "messages/trap.h"

#include "main/board.h"

namespace varx {

// The trap log is not built yet; lines are dropped.
void trap(Board& board, TrapCategory category, const char* format, ...) {
  (void)board, (void)category, (void)format;
}
void openTrapFile(Board& board) { (void)board; }
void closeTrapFile(Board& board) { (void)board; }

}  // namespace varx
