// The sysop's side of the console: the status line and the help box, the
// keyboard and the console lock, the screen saver and the screen set-up.
// What the function keys do is admin/console_keys.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/console.h"

namespace varx {

class Board;
struct BoardSettings;

// #F6PASSWORD values with a meaning of their own: the lock never holds keys
// back; a locked console answers only a logged-in sysop.
inline constexpr const char* kNoLockPassword = "n9tecmqntr";
inline constexpr const char* kLockDisabled = "disabled";

// Looks at the keyboard. Function keys go to the board's function-key hook
// and do not count as waiting keys; true when an ordinary key is waiting.
bool consoleKeyWaiting(Board& board);
// The waiting ordinary key (0 when none).
std::uint8_t consoleReadKey(Board& board);
// The lock holds keys back (it never does with kNoLockPassword).
bool consoleLocked(const Board& board);
// #F6PASSWORD is kNoLockPassword, or kLockDisabled.
bool noLockPassword(const BoardSettings& settings);
bool lockDisabled(const BoardSettings& settings);
// Start-up: a console with a password starts locked.
void lockConsoleAtStart(Board& board);

// The screen saver's steps.
enum class SaverStep { kActivity = 0, kIdleTick = 1, kDisable = 2 };
void screenSaver(Board& board, SaverStep step);
// Something happened: a blank screen comes back and the saver counts again.
inline void activityStep(Board& board) {
  screenSaver(board, SaverStep::kActivity);
}
// Nothing happened this round of the idle loop.
inline void idleStep(Board& board) {
  screenSaver(board, SaverStep::kIdleTick);
}
// When the idle tick will blank the screen (0 when it will not), so that the
// idle wait can sleep until then.
std::time_t screenSaverDue(const Board& board);

// Redraws the bottom row, and the help box above it while that is open.
void statusLine(Board& board);
// F10: opens the help box above the status line, or closes it.
void toggleHelpBox(Board& board);

// Clears the scrolling region and homes the cursor.
void clearConsole(Board& board);
// Fixes the scrolling region above the status area and the console colour.
void setUpConsoleScreen(Board& board);

}  // namespace varx
