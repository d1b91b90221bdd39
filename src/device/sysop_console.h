// The sysop's side of the console: function keys, the screen saver's steps
// and the screen set-up.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace varx {

class Board;

// Looks at the keyboard. Function keys are served here and do not count as
// waiting keys; true when an ordinary key is waiting.
bool consoleKeyWaiting(Board& board);
// The waiting ordinary key (0 when none).
std::uint8_t consoleReadKey(Board& board);
// Something happened: the screen saver starts counting again.
void activityStep(Board& board);
// Nothing happened this round of the idle loop.
void idleStep(Board& board);
// Clears the console above the status line and homes the cursor.
void clearConsole(Board& board);
void setUpConsoleScreen(Board& board);

}  // namespace varx
