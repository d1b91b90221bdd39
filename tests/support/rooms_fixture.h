// Rooms, halls and messages made for a test on a board from the sample home.
#pragma once

#include <initializer_list>
#include <string>

#include "board/room_counts.h"
#include "messages/message_base.h"
#include "rooms/navigation.h"
#include "store/record_files.h"
#include "support/accounts_fixture.h"

namespace varx::test {

struct NewRoom {
  int slot;
  std::string name;
  bool hidden = false;
  std::initializer_list<int> halls = {kRootHallSlot};
  std::initializer_list<int> windowOf = {};
};

// A room slot taken anew (its gen raised), in the given halls; the current
// room is left as it was.
inline void makeRoom(Board& b, const NewRoom& wanted) {
  RoomRecord current = b.place.roomBuf;
  int currentSlot = b.place.thisRoom;
  getRoom(b, wanted.slot);
  RoomRecord room;
  room.gen = nextGen(b.place.roomBuf.gen);
  room.name = wanted.name;
  room.flags.inUse = true;
  room.flags.publicRoom = !wanted.hidden;
  b.place.roomBuf = room;
  putRoom(b, wanted.slot);
  noteRoom(b, wanted.slot);
  for (HallRecord& hall : b.store.hallTable) hall.rooms[wanted.slot] = HallRoomEntry{};
  for (int h : wanted.halls) b.store.hallTable[h].rooms[wanted.slot].inHall = true;
  for (int h : wanted.windowOf) b.store.hallTable[h].rooms[wanted.slot].window = true;
  putHall(b);
  b.place.roomBuf = current;
  b.place.thisRoom = currentSlot;
}

inline void makeHall(Board& b, int slot, const std::string& name) {
  HallRecord& hall = b.store.hallTable[slot];
  hall = HallRecord{};
  hall.name = name;
  hall.inUse = true;
  putHall(b);
}

// A message in `room`: by "Someone" unless `author` is given, private mail
// when `to` is given, held (X) with `hold`.
struct NewPost {
  int room;
  std::string to;
  std::string author = "Someone";
  std::string hold;
  std::string group;
};

inline void post(Board& b, const NewPost& message) {
  MessageBuffer& m = b.messages.msgBuf;
  m.clear();
  m.room = static_cast<std::uint8_t>(message.room);
  m.author = message.author;
  m.recipient = message.to;
  m.hold = message.hold;
  m.group = message.group;
  m.text = "Hello.";
  writeMessage(b, m);
}
inline void post(Board& b, int room, int count = 1) {
  for (int i = 0; i < count; ++i) post(b, NewPost{room});
}

}  // namespace varx::test
