#include "rooms/navigation.h"

#include "main/board.h"

namespace varx {

bool groupAllowsRoom(Board& board, int slot) {
  if (slot < 0 || slot >= kMaxRooms) return false;
  const RoomTabEntry& room = board.roomTab[slot];
  if (!room.flags.groupOnly) return true;
  int group = room.groupNumber;
  return group < kMaxGroups && board.groupTable[group].inUse &&
         board.logBuf.groupGen[group] == board.groupTable[group].gen;
}

// Moving between rooms and halls is not built yet: the caller stays where
// they are and the lists show nothing.
int gotoRoom(Board& board, std::string_view name) {
  (void)name;
  board.command.bypass = false;
  return board.thisRoom;
}
void stepRoom(Board& board, bool forward) {
  (void)board, (void)forward;
}
void jumpBack(Board& board) {
  (void)board;
}
void stepHall(Board& board, bool forward) {
  (void)board, (void)forward;
}
void enterHall(Board& board) {
  (void)board;
}
void setDefaultHall(Board& board) {
  (void)board;
}
void resetRoomEntries(Board& board) {
  (void)board;
}
int roomMessageCount(Board& board, int slot) {
  (void)board, (void)slot;
  return 0;
}
void knownRooms(Board& board, KnownKind kind, bool verbose, bool counts) {
  (void)board, (void)kind, (void)verbose, (void)counts;
}
void listReachableHalls(Board& board) {
  (void)board;
}
void showRoomInfo(Board& board) {
  (void)board;
}
void listHallsOfRoom(Board& board) {
  (void)board;
}

}  // namespace varx
