#include "cron/cron.h"

#include "main/board.h"

namespace varx {

// The event scheduler is not built yet: nothing is ever due.
bool runDueEvent(Board& board) {
  (void)board;
  return false;
}

}  // namespace varx
