// What the message base needs from the rooms and the message operations:
// the per-room message counts of the room navigation and the visibility
// test. The calls sit where the counts must follow every write, move and
// trim.
#pragma once

#include <cstddef>

namespace varx {

class Board;
struct MessageBuffer;

// Counts a message just written in `room`; `readable` when the current
// user may read it.
void countWrittenMessage(Board& board, int room, bool readable);
// Adds (delta 1) or takes away (delta -1) the message of msgTab `slot` in
// the per-room counts of its room.
void countMessageSlot(Board& board, std::size_t slot, int delta);
// Whether the current user may read the message in `message` (the header
// test of the message operations).
bool writerMayRead(Board& board, const MessageBuffer& message);

}  // namespace varx
