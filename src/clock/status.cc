#include "clock/status.h"

#include "main/board.h"

namespace varx {

// The status report is not built yet.
void showStatus(Board& board) {
  (void)board;
}

}  // namespace varx
