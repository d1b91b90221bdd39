// Creating rooms: the slot and gen a new room gets, the halls it is put in,
// the purge of a full table, and every way the dialogue backs out.
#include <gtest/gtest.h>

#include <string>

#include "support/room_tools_fixture.h"

namespace varx::test {
namespace {

using RoomCreation = RoomTools;

// Every slot from 4 on in use and permanent, except `empty` (no messages,
// not permanent) and `busy` (not permanent, with a message).
void fillTable(Board& b, std::initializer_list<int> empty, std::initializer_list<int> busy) {
  for (int slot = 4; slot < kMaxRooms; ++slot) {
    makeRoom(b, {slot, "Room " + std::to_string(slot)});
    bool keep = std::find(empty.begin(), empty.end(), slot) == empty.end() &&
                std::find(busy.begin(), busy.end(), slot) == busy.end();
    if (!keep) continue;
    getRoom(b, slot);
    b.place.roomBuf.flags.permanent = true;
    putRoom(b, slot);
    noteRoom(b, slot);
  }
  for (int slot : busy) post(b, slot);
  getRoom(b, kLobbySlot);
}

TEST_F(RoomCreation, ANewRoomTakesTheLowestFreeSlotAsANewIncarnation) {
  run(kRemote, [&](Board& b) {
    makeHall(b, 2, "Side");
    makeHall(b, 3, "Far");
    // Slot 4 held a room that was in Root and a window of Far; a message
    // still names the slot.
    makeRoom(b, {4, "Old", false, {kRootHallSlot, 3}, {3}});
    makeRoom(b, {5, "Taken"});
    post(b, 4);
    loginAs("Bob");  // Bob gets to know the old room
    logout(b, false, 0);
    std::uint32_t leftover = b.settings.config.newestMessage;
    getRoom(b, 4);
    b.place.roomBuf.flags.inUse = false;
    putRoom(b, 4);
    noteRoom(b, 4);
    std::uint8_t oldGen = b.store.roomTab[4].gen;
    ASSERT_EQ(storedAccount(b, accountSlot("Bob")).rooms[4].gen, oldGen);

    loginAs("Alice");
    b.place.nav.thisHall = 2;
    getRoom(b, 5);
    keys({"New Room\n", "All about new things\n", "\n", "Y"});
    createRoom(b, false);

    EXPECT_EQ(b.place.thisRoom, 4);
    EXPECT_EQ(b.store.roomTab[4].gen, nextGen(oldGen));
    RoomRecord stored = storedRoom(4);
    EXPECT_EQ(stored.name, "New Room");
    EXPECT_EQ(stored.infoLine, "All about new things");
    EXPECT_EQ(stored.gen, nextGen(oldGen));
    EXPECT_TRUE(stored.flags.inUse && stored.flags.publicRoom);
    EXPECT_FALSE(stored.flags.permanent || stored.flags.groupOnly || stored.flags.directory);
    // In the hall it was made in and in Maintenance, and nowhere else.
    getHall(b);
    for (int h = 0; h < 4; ++h) {
      bool wanted = h == 2 || h == kMaintenanceHallSlot;
      EXPECT_EQ(b.store.hallTable[h].rooms[4].inHall, wanted) << "hall " << h;
      EXPECT_FALSE(b.store.hallTable[h].rooms[4].window) << "hall " << h;
    }
    // The old room's message went to Dump>.
    EXPECT_EQ(b.messages.msgTab.entries[leftover - b.settings.config.msgTabBase].room, kDumpSlot);
    EXPECT_EQ(b.place.nav.roomCounts[4].total, 0);
    // The creator knows the room; everybody else's entry is stale.
    EXPECT_EQ(b.caller.logBuf.rooms[4].gen, b.store.roomTab[4].gen);
    EXPECT_EQ(b.caller.logBuf.rooms[4].visitIndex, 0);
    EXPECT_NE(storedAccount(b, accountSlot("Bob")).rooms[4].gen, b.store.roomTab[4].gen);
    // The room left is read.
    EXPECT_EQ(b.caller.logBuf.rooms[5].visitIndex, 0);

    EXPECT_TRUE(has(trapLog(), "New Room> created by Alice")) << trapLog();
    EXPECT_EQ(lastNotice().room, kAideSlot);
    EXPECT_EQ(lastNotice().author, "Varx");
    EXPECT_EQ(lastNotice().text, "New Room> created by Alice");
  });
}

TEST_F(RoomCreation, EveryWayOutLeavesTheUserWhereTheyWere) {
  struct Case {
    std::vector<std::string> keys;
    bool groupOnly;
    const char* says;
  } cases[] = {
      {{"\n"}, false, ""},
      {{"lOBBY\n"}, false, " A \"lOBBY\" room already exists."},
      {{"taken\n"}, false, " A \"taken\" room already exists."},
      {{"Fresh\n", "some words\n", "\n", "N"}, false, "Install \"Fresh\" as a public room?"},
      {{"Fresh\n", "some words\n", "N", "\n"}, false, "Install \"Fresh\" as a private room?"},
      {{"Fresh\n", "\n"}, true, "No such group."},
      {{"Fresh\n", "nobody's\n"}, true, "No such group."},
      // Alice is no member of Reserved_2.
      {{"Fresh\n", "reserved\n"}, true, "No such group."},
  };
  run(kRemote, [&](Board& b) {
    makeRoom(b, {5, "Taken"});
    loginAs("Alice");
    for (const Case& c : cases) {
      getRoom(b, 5);
      keys(c.keys);
      std::string typed = c.keys.front();
      createRoom(b, c.groupOnly);
      std::string saw = sent();
      EXPECT_EQ(b.place.thisRoom, 5) << typed;
      EXPECT_EQ(b.place.roomBuf.name, "Taken") << typed;
      EXPECT_FALSE(b.store.roomTab[4].flags.inUse) << typed;
      EXPECT_TRUE(has(saw, c.says)) << typed << "\n" << saw;
    }
  });
}

TEST_F(RoomCreation, AGroupOnlyRoomBelongsToAGroupOfTheCreator) {
  run(kRemote, [&](Board& b) {
    loginAs("Alice");
    b.caller.logBuf.groupGen[kReservedGroupSlot] = b.store.groupTable[kReservedGroupSlot].gen;
    keys({"Members\n", "reserv\n", "Y", "for members\n", "\n", "Y"});
    createRoom(b, true);
    ASSERT_EQ(b.place.thisRoom, 4);
    const RoomRecord& room = b.place.roomBuf;
    EXPECT_TRUE(room.flags.groupOnly);
    EXPECT_TRUE(room.flags.readOnly);
    EXPECT_EQ(room.groupNumber, kReservedGroupSlot);
    EXPECT_EQ(room.groupGen, b.store.groupTable[kReservedGroupSlot].gen);
    EXPECT_EQ(storedRoom(4).groupNumber, kReservedGroupSlot);
  });
}

TEST_F(RoomCreation, AFullTableIsRelievedByThePurgeFirst) {
  run(kRemote, [&](Board& b) {
    fillTable(b, {10, 7}, {8});
    loginAs("Alice");
    keys({"Newest\n", "\n", "\n", "Y"});
    createRoom(b, false);
    EXPECT_EQ(b.place.thisRoom, 7);
    EXPECT_EQ(b.store.roomTab[7].name, "Newest");
    EXPECT_FALSE(b.store.roomTab[10].flags.inUse) << "purged, and still free";
    EXPECT_TRUE(b.store.roomTab[8].flags.inUse) << "it has a message";
    EXPECT_TRUE(b.store.roomTab[9].flags.inUse) << "permanent";
  });
}

TEST_F(RoomCreation, AFullTableWithNothingToPurgeRefuses) {
  run(kRemote, [&](Board& b) {
    fillTable(b, {}, {8});
    loginAs("Alice");
    getRoom(b, 8);
    createRoom(b, false);
    std::string saw = sent();
    EXPECT_TRUE(has(saw, " Room table full.")) << saw;
    EXPECT_EQ(b.place.thisRoom, 8);
    EXPECT_EQ(findRoom(b, "Newest"), -1);
  });
}

}  // namespace
}  // namespace varx::test
