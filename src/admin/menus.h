#pragma once

namespace varx {

class Board;

// The sysop's privileged-function menu.
void sysopMenu(Board& board);
// The aide's menu; `presetKey` (0 for none) is taken as the first choice.
void aideMenu(Board& board, char presetKey);

}  // namespace varx
