// Rooms, halls and messages made for a test on a board from the sample home.
#pragma once

#include <initializer_list>
#include <string>

#include "messages/message_base.h"
#include "rooms/navigation.h"
#include "rooms/room_counts.h"
#include "store/record_files.h"
#include "users/accounts_fixture.h"

namespace varx::test {

struct RoomSpec {
  int slot;
  std::string name;
  bool hidden = false;
  std::initializer_list<int> halls = {kRootHallSlot};
  std::initializer_list<int> windowOf = {};
};

// A room slot taken anew (its gen raised), in the given halls; the current
// room is left as it was.
inline void makeRoom(Board& b, const RoomSpec& spec) {
  RoomRecord current = b.roomBuf;
  int currentSlot = b.thisRoom;
  getRoom(b, spec.slot);
  RoomRecord room;
  room.gen = nextGen(b.roomBuf.gen);
  room.name = spec.name;
  room.flags.inUse = true;
  room.flags.publicRoom = !spec.hidden;
  b.roomBuf = room;
  putRoom(b, spec.slot);
  noteRoom(b, spec.slot);
  for (HallRecord& hall : b.hallTable) hall.rooms[spec.slot] = HallRoomEntry{};
  for (int h : spec.halls) b.hallTable[h].rooms[spec.slot].inHall = true;
  for (int h : spec.windowOf) b.hallTable[h].rooms[spec.slot].window = true;
  putHall(b);
  b.roomBuf = current;
  b.thisRoom = currentSlot;
}

inline void makeHall(Board& b, int slot, const std::string& name) {
  HallRecord& hall = b.hallTable[slot];
  hall = HallRecord{};
  hall.name = name;
  hall.inUse = true;
  putHall(b);
}

// A message in `room`: by "Someone" unless `author` is given, private mail
// when `to` is given, held (X) with `hold`.
struct PostSpec {
  int room;
  std::string to;
  std::string author = "Someone";
  std::string hold;
  std::string group;
};

inline void post(Board& b, const PostSpec& spec) {
  MessageBuffer& m = b.msgBuf;
  m.clear();
  m.room = static_cast<std::uint8_t>(spec.room);
  m.author = spec.author;
  m.recipient = spec.to;
  m.hold = spec.hold;
  m.group = spec.group;
  m.text = "Hello.";
  writeMessage(b, m);
}
inline void post(Board& b, int room, int count = 1) {
  for (int i = 0; i < count; ++i) post(b, PostSpec{room});
}

}  // namespace varx::test
