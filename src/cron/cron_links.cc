#include "cron/cron_links.h"

#include "main/board.h"

namespace varx {

// STAND-IN: the network exchange is not merged yet; every call fails, so a
// network event keeps being retried.
bool callNode(Board& board, std::string_view nodeName, bool local) {
  (void)board;
  (void)nodeName;
  (void)local;
  return false;
}

}  // namespace varx
