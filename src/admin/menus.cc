#include "admin/menus.h"

#include "main/board.h"

namespace varx {

// The sysop menu is not built yet: a request is forgotten.
void sysopMenu(Board& board) {
  board.flags.sysopMenuRequest = 0;
}

// The aide menu is not built yet.
void aideMenu(Board& board, char presetKey) {
  (void)board, (void)presetKey;
}

}  // namespace varx
