#pragma once

namespace varx {

class Board;

// The sysop's privileged-function menu.
void sysopMenu(Board& board);

}  // namespace varx
