// The group question of group-only reading.
#pragma once

namespace varx {

class Board;

// The group of group-only reading: its slot; -1 for an empty answer (no
// group filter); -2 when the group is unknown or the caller may not read
// it, which switches group-only reading off.
int askReadingGroup(Board& board);

}  // namespace varx
