// Timed events.
#pragma once

namespace varx {

class Board;

// Runs one due event; true when one ran.
bool runDueEvent(Board& board);

}  // namespace varx
