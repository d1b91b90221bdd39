// The idle loop under waitKey, and the waits of loops that do their own
// timing.
#pragma once

#include <ctime>

namespace varx {

class Board;

// What nextKey returns when the wait ended for an event, not a key.
inline constexpr int kEvent = -1;

// Waits for the next key from the console or the caller, doing the board's
// idle work meanwhile: the key, or kEvent.
int nextKey(Board& board);

// A key came: the idle time and the sleepy warning start again.
void restartIdle(Board& board);

// For loops that do their own timing (chat, countdowns): sleeps until a
// key may have come from either side, at most `ms`. Without `watchLine` the
// line is not looked at: a caller who has gone sends no more keys, and its
// descriptors would wake the wait at once.
void waitForKeys(Board& board, int ms, bool watchLine = true);
// True when a remote caller (not console mode) has been idle since
// `idleStart` for #TIMEOUT minutes (logged in) or #UNLOGTIMEOUT minutes (not
// logged in); a limit of 0 never times out.
bool idleTimedOut(Board& board, std::time_t idleStart);

}  // namespace varx
