// The aide's special functions and the sysop's privileged functions: one key
// each, whose echo replaces the key by the function's name.
#pragma once

namespace varx {

class Board;

// The sysop's privileged-function menu, until Abort or Exit. Entered at the
// console's request during another user's call, the console takes the
// session over for as long as the menu runs.
void sysopMenu(Board& board);
// The aide's menu for one key; `presetKey` (0 for none) is taken as that key.
void aideMenu(Board& board, char presetKey);
// The sysop's group and hallway sub-menus, one key each.
void groupSpecial(Board& board);
void hallSpecial(Board& board);

}  // namespace varx
