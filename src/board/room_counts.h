// roomCounts: how many messages each room holds, how many of them the
// current user may read and how many of those are new.
#pragma once

#include <cstddef>

namespace varx {

class Board;

// Rebuilds every room's counts in one pass over msgTab.
void countMessages(Board& board);
// Adds (delta 1) or takes away (delta -1) the message of msgTab slot
// `slot` in the counts of its room.
void adjustRoomCounts(Board& board, std::size_t slot, int delta);
// A message just written in `room`; `readable` when the current user may
// read it. A written message is above every visit mark, so it is new.
void addWrittenMessage(Board& board, int room, bool readable);

}  // namespace varx
