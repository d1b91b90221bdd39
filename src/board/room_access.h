// Which rooms and halls the current user can see and enter. They use only
// the tables in memory (roomTab, the hall and group tables, logBuf).
#pragma once

#include <cstdint>

#include "board/records.h"

namespace varx {

class Board;

// A user whose entry for a group holds `userGen` belongs to it: the entry
// holds the slot's gen and the group is in use.
inline bool isMemberOf(const GroupRecord& group, std::uint8_t userGen) {
  return group.inUse && userGen == group.gen;
}
// The current user belongs to group `group`.
bool isGroupMember(const Board& board, int group);

bool inThisHall(const Board& board, int room);
// In use and a window of at least one hall in use.
bool isWindow(const Board& board, int room);
bool groupAllowsRoom(const Board& board, int room);
// In use, in the current hall, allowed by its group, and not Aide> unless
// the user is an aide; false for -1.
bool roomAccessible(const Board& board, int room);
// The same in any hall.
bool roomAccessibleAnywhere(const Board& board, int room);
bool hallAccessible(const Board& board, int hall);
// The current hall, or a hall in use that the current room is a window of
// and that the user may enter.
bool hallReachable(const Board& board, int hall);
// The user's entry for the room was made for the room's current gen.
bool knowsRoom(const Board& board, int room);

}  // namespace varx
