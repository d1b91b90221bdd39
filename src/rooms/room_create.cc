// The room-creation dialogue of Enter Room and Enter Limited-access Room.
#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/group_lookup.h"
#include "board/room_access.h"
#include "device/trap.h"
#include "help/help_files.h"
#include "io/input.h"
#include "io/output.h"
#include "rooms/navigation.h"
#include "rooms/room_admin.h"
#include "rooms/room_edit.h"
#include "store/record_files.h"

namespace varx {

namespace {

constexpr int kNameLength = 30;

int lowestFreeSlot(const RecordStore& store) {
  for (int slot = 0; slot < kMaxRooms; ++slot)
    if (!store.roomTab[slot].flags.inUse) return slot;
  return -1;
}

// A free slot, purging the empty rooms when the table is full. The working
// message buffer is kept: the purge lists its rooms there, and nobody reads
// that list here.
int freeSlot(Board& board) {
  int slot = lowestFreeSlot(board.store);
  if (slot >= 0) return slot;
  MessageBuffer kept = board.messages.msgBuf;
  purgeEmptyRooms(board);
  board.messages.msgBuf = std::move(kept);
  return lowestFreeSlot(board.store);
}

// The room being left is read; leaving it by creating another is a visit.
void markCurrentRoomRead(Board& board) {
  LogRoomEntry& entry = board.caller.logBuf.rooms[board.place.thisRoom];
  entry.gen = board.place.roomBuf.gen;
  entry.visitIndex = 0;
  board.place.nav.roomCounts[board.place.thisRoom].fresh = 0;
}

// The group of a group-only room: one the user belongs to.
bool askRoomGroup(Board& board, RoomRecord& room) {
  std::string text = askString(board, "group for new room", kNameLength, Echo::kNormal);
  int group = findGroupOrPrefix(board, text);
  if (group < 0 || !isGroupMember(board, group)) {
    printText(board, "No such group.");
    return false;
  }
  room.flags.groupOnly = true;
  room.groupNumber = static_cast<std::uint8_t>(group);
  room.groupGen = board.store.groupTable[group].gen;
  room.flags.readOnly = askYesNo(board, "Read-only", 0) == kYes;
  return true;
}

// The dialogue up to the install question; false when the user backs out.
bool askNewRoom(Board& board, bool groupOnly, RoomRecord& room) {
  std::string name = askString(board, "name for new room", kNameLength, Echo::kNormal);
  if (name.empty()) return false;
  if (findRoom(board, name) >= 0) {
    printText(board, " A \"%s\" room already exists.\n", name.c_str());
    return false;
  }
  room = RoomRecord{};
  room.flags.inUse = true;
  if (groupOnly && !askRoomGroup(board, room)) return false;
  if (!board.caller.session.expert) showBlurb(board, "newroom");
  room.infoLine = askLine(board, "Description for new room", 80, false, Echo::kNormal, nullptr);
  room.flags.publicRoom = askYesNo(board, "Make room public", 1) == kYes;
  room.name = name;
  char question[96];
  std::snprintf(question, sizeof question, "Install \"%s\" as a %s room", room.name.c_str(),
                room.flags.publicRoom ? "public" : "private");
  return askYesNo(board, question, 0) == kYes;
}

void installRoom(Board& board, int slot, const RoomRecord& room) {
  // Whatever still names the slot belonged to its former room.
  moveRoomMessagesToDump(board, slot);
  board.place.roomBuf = room;
  board.place.roomBuf.gen = nextGen(board.store.roomTab[slot].gen);
  board.place.thisRoom = slot;
  noteRoom(board, slot);
  if (board.store.roomTab[slot].name.view() != board.place.roomBuf.name.view())
    printText(board, "Room names changed roomTab = \"%s\", roomBuf = \"%s\"\n",
              board.store.roomTab[slot].name.c_str(), board.place.roomBuf.name.c_str());
  putRoom(board, slot);

  takeOutOfHalls(board, slot);
  board.store.hallTable[board.place.nav.thisHall].rooms[slot].inHall = true;
  board.store.hallTable[kMaintenanceHallSlot].rooms[slot].inHall = true;
  putHall(board);

  char text[96];
  std::snprintf(text, sizeof text, "%s> created by %s", board.place.roomBuf.name.c_str(),
                userName(board));
  trap(board, kTrapNewRoom, "%s", text);
  aideNotice(board, text);

  // The creator knows the room at once. The exclusion and mail marks of the
  // slot's former room are no concern of the new one.
  LogRoomEntry& entry = board.caller.logBuf.rooms[slot];
  entry = LogRoomEntry{};
  entry.gen = board.place.roomBuf.gen;
}

}  // namespace

void createRoom(Board& board, bool groupOnly) {
  markCurrentRoomRead(board);
  std::string previous = board.place.roomBuf.name.str();
  int slot = freeSlot(board);
  RoomRecord room;
  if (slot < 0) {
    printText(board, " Room table full.");
  } else if (askNewRoom(board, groupOnly, room)) {
    installRoom(board, slot, room);
    return;
  }
  returnToRoom(board, previous);
}

}  // namespace varx
