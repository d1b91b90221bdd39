/*
 * Answers access questions from the tables in memory, each check built on narrower ones: group
 * membership, then the room in any hall, then the room in the current hall. Slot numbers are
 * checked before they index a table, so -1 gives false.
 */
#include "board/room_access.h"

#include "board/board.h"

namespace varx {

namespace {
bool validRoom(int room) {
  return room >= 0 && room < kMaxRooms;
}
bool validHall(int hall) {
  return hall >= 0 && hall < kMaxHalls;
}
}  // namespace

// The slot indexes both tables, and the gens must match: a user holding 4 is no member once the
// slot is at 5.
bool isGroupMember(const Board& board, int group) {
  if (group < 0 || group >= kMaxGroups) return false;
  return isMemberOf(board.store.groupTable[group], board.caller.logBuf.groupGen[group]);
}

bool inThisHall(const Board& board, int room) {
  return validRoom(room) && validHall(board.place.nav.thisHall) &&
         board.store.hallTable[board.place.nav.thisHall].rooms[room].inHall;
}

bool isWindow(const Board& board, int room) {
  if (!validRoom(room) || !board.store.roomTab[room].flags.inUse) return false;
  // Halls not in use are passed over, as their entries may still have window flags set.
  for (const HallRecord& hall : board.store.hallTable)
    if (hall.inUse && hall.rooms[room].window) return true;
  return false;
}

bool groupAllowsRoom(const Board& board, int room) {
  if (!validRoom(room)) return false;
  const RoomTabEntry& entry = board.store.roomTab[room];
  return !entry.flags.groupOnly || isGroupMember(board, entry.groupNumber);
}

bool roomAccessibleAnywhere(const Board& board, int room) {
  return validRoom(room) && board.store.roomTab[room].flags.inUse && groupAllowsRoom(board, room) &&
         (room != kAideSlot || board.caller.session.aide);
}

bool roomAccessible(const Board& board, int room) {
  return roomAccessibleAnywhere(board, room) && inThisHall(board, room);
}

// Tests the group alone; whether the hall is in use is left to the caller, as hallReachable does.
bool hallAccessible(const Board& board, int hall) {
  if (!validHall(hall)) return false;
  const HallRecord& record = board.store.hallTable[hall];
  return !record.groupOnly || isGroupMember(board, record.owner);
}

bool hallReachable(const Board& board, int hall) {
  // The current hall passes before any other test, even its group's.
  if (hall == board.place.nav.thisHall) return true;
  if (!validHall(hall) || !validRoom(board.place.thisRoom)) return false;
  const HallRecord& record = board.store.hallTable[hall];
  // The window flag is read from the target hall's entry for the current room, not from the
  // current hall.
  return record.inUse && record.rooms[board.place.thisRoom].window && hallAccessible(board, hall);
}

bool knowsRoom(const Board& board, int room) {
  return validRoom(room) && board.caller.logBuf.rooms[room].gen == board.store.roomTab[room].gen;
}

}  // namespace varx
