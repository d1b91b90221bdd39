// The idle loop under waitKey (idle_loop.cc), as the key input sees it.
#pragma once

namespace varx {

class Board;

// What nextKey returns when the wait ended for an event, not a key.
inline constexpr int kEvent = -1;

// Waits for the next key from the console or the caller, doing the board's
// idle work meanwhile: the key, or kEvent.
int nextKey(Board& board);

// A key came: the idle time and the sleepy warning start again.
void restartIdle(Board& board);

}  // namespace varx
