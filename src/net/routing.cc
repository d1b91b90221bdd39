#include "net/routing.h"

#include "main/board.h"

namespace varx {

// STAND-IN until the node table and mail routing land: no node is known, so
// mail for another node is refused when it is entered.
bool resolveAlias(Board& board, std::string& node) {
  (void)board, (void)node;
  return false;
}
bool nodeReachable(Board& board, std::string_view node) {
  (void)board, (void)node;
  return false;
}
bool queueMail(Board& board) {
  (void)board;
  return false;
}

}  // namespace varx
