// The sysop console's function keys, and the alert that F3 asks for.
#pragma once

#include <cstdint>

namespace varx {

class Board;

// Acts on the extended key `scanCode` under the console lock; any keys
// typed after it are dropped. The board's function-key hook.
void functionKey(Board& board, std::uint8_t scanCode);

// After F3, once the line is free: blinks and beeps until a console key, or
// gives up and lets calls in again.
void systemAvailableAlert(Board& board);

}  // namespace varx
