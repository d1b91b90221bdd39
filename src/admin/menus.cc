#include "admin/menus.h"

#include "main/board.h"

namespace varx {

// The sysop menu is not built yet: a request is forgotten.
void sysopMenu(Board& board) { board.flags.sysopMenuRequest = 0; }

}  // namespace varx
