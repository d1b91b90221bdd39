#pragma once

namespace varx {

class Board;

// Chat between the sysop at the console and the caller.
void chatMode(Board& board);

}  // namespace varx
