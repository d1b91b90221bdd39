#pragma once

namespace varx {

class Board;

// Chat between the sysop at the console and the caller.
void chatMode(Board& board);
// The caller's Chat command: pages the sysop.
void requestChat(Board& board);

}  // namespace varx
