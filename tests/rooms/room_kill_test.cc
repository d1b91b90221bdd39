// Killing rooms, zapping the empty ones, and the sysop's Mass delete and
// Read by message number.
#include <gtest/gtest.h>

#include <string>

#include "board/message_slots.h"
#include "support/room_tools_fixture.h"

namespace varx::test {
namespace {

using RoomKilling = RoomTools;

// Counts straight from the message table, because the message count in nav.roomCounts depends on
// who is logged in. lastSlot() is itself a valid index, hence the <=, and deleted entries are
// passed over.
int messagesIn(const Board& b, int room) {
  int n = 0;
  for (long s = 0; s <= lastSlot(b); ++s)
    if (!b.messages.msgTab.entries[s].deleted() && b.messages.msgTab.entries[s].room == room) ++n;
  return n;
}

TEST_F(RoomKilling, TheFourFixedRoomsCannotBeKilled) {
  run(kRemote, [&](Board& b) {
    loginAs("Alice");
    for (int slot = kLobbySlot; slot <= kDumpSlot; ++slot) {
      getRoom(b, slot);
      // A Y is left waiting, so a kill that went as far as asking for confirmation would go
      // through and fail the checks below.
      keys({"Y"});
      killRoom(b);
      EXPECT_TRUE(has(sent(), " Cannot kill Lobby>, Mail>, Aide), or Dump>")) << slot;
      EXPECT_TRUE(storedRoom(slot).flags.inUse) << slot;
      EXPECT_EQ(b.place.thisRoom, slot);
    }
  });
}

TEST_F(RoomKilling, AKilledRoomLeavesItsMessagesInDumpAndItsHalls) {
  run(kRemote, [&](Board& b) {
    makeHall(b, 2, "Side");
    // The room is in Root and in hall 2 and is also a window of hall 2, which is what brings up
    // the warning.
    makeRoom(b, {5, "Bay", false, {kRootHallSlot, 2}, {2}});
    post(b, 5, 2);
    std::uint8_t gen = b.store.roomTab[5].gen;
    loginAs("Alice");
    getRoom(b, 5);
    keys({"N"});
    killRoom(b);
    std::string warned = sent();
    EXPECT_TRUE(has(warned, "\n\aWarning! Room is windowed!")) << warned;
    EXPECT_TRUE(b.store.roomTab[5].flags.inUse) << "not confirmed";
    EXPECT_EQ(messagesIn(b, 5), 2);

    // Dump may already hold messages, so the test measures the rise: two posts in Bay must make
    // this count two higher.
    int dumped = messagesIn(b, kDumpSlot);
    keys({"Y"});
    killRoom(b);
    EXPECT_EQ(b.place.thisRoom, kLobbySlot);
    EXPECT_FALSE(b.store.roomTab[5].flags.inUse);
    EXPECT_FALSE(storedRoom(5).flags.inUse);
    EXPECT_EQ(storedRoom(5).gen, gen) << "the next room in the slot raises it";
    EXPECT_EQ(messagesIn(b, 5), 0);
    EXPECT_EQ(messagesIn(b, kDumpSlot), dumped + 2);
    // The halls are read back first, so the loop checks what was stored. A mark left in any hall
    // would put the next room made in slot 5 there.
    getHall(b);
    for (const HallRecord& hall : b.store.hallTable)
      EXPECT_FALSE(hall.rooms[5].inHall || hall.rooms[5].window);
    EXPECT_TRUE(has(trapLog(), "Bay> killed by Alice"));
    EXPECT_EQ(lastNotice().text, "Bay> killed by Alice");
  });
}

TEST_F(RoomKilling, ZapFreesTheEmptyRoomsThatAreNotPermanent) {
  run(kRemote, [&](Board& b) {
    makeRoom(b, {5, "Empty"});
    makeRoom(b, {6, "Busy"});
    makeRoom(b, {7, "Kept"});
    makeRoom(b, {8, "Quiet"});
    post(b, 6);
    // Of the four rooms, Busy is spared for its message and Kept for this flag alone, as it is
    // just as empty as the two that go.
    setRoom(b, 7, [](RoomRecord& r) { r.flags.permanent = true; });
    loginAs("Sam");
    getRoom(b, 5);
    keys({"N"});
    zapEmptyRooms(b);
    EXPECT_TRUE(b.store.roomTab[5].flags.inUse);

    keys({"Y"});
    zapEmptyRooms(b);
    EXPECT_FALSE(b.store.roomTab[5].flags.inUse);
    EXPECT_FALSE(b.store.roomTab[8].flags.inUse);
    EXPECT_FALSE(storedRoom(8).flags.inUse);
    EXPECT_TRUE(b.store.roomTab[6].flags.inUse);
    EXPECT_TRUE(b.store.roomTab[7].flags.inUse);
    // The fixed rooms have to survive whether or not they hold messages.
    for (int slot = kLobbySlot; slot <= kDumpSlot; ++slot)
      EXPECT_TRUE(b.store.roomTab[slot].flags.inUse);
    EXPECT_EQ(b.place.thisRoom, kLobbySlot) << "the room the sysop was in is gone";
    // The names come in slot order, 5 before 8, each followed by "> ", so the text ends in a
    // space.
    EXPECT_EQ(lastNotice().text, "The following empty rooms deleted by Sam: Empty> Quiet> ");
    EXPECT_TRUE(has(trapLog(), "The following empty rooms deleted by Sam: "));
  });
}

TEST_F(RoomKilling, MassDeleteMovesOneAuthorsMessagesByTheNameAlone) {
  run(kRemote, [&](Board& b) {
    makeRoom(b, {5, "Forum"});
    post(b, NewPost{5, "", "Carl"});
    post(b, NewPost{kLobbySlot, "", "Carl"});
    post(b, NewPost{kDumpSlot, "", "Carl"});
    post(b, NewPost{5, "", "Dora"});
    loginAs("Sam");
    keys({"carl\n", "N"});
    deleteAllFrom(b);
    // Nothing has moved yet: these are Carl's message and Dora's.
    EXPECT_EQ(messagesIn(b, 5), 2);

    keys({"carl\n", "Y"});
    deleteAllFrom(b);
    // Carl has three messages, but the one already in Dump is not counted, which leaves those in
    // Forum and the Lobby. The name typed in small letters still matches.
    EXPECT_TRUE(has(sent(), "2 messages killed"));
    EXPECT_EQ(messagesIn(b, 5), 1);
    EXPECT_TRUE(has(trapLog(), "All messages from carl deleted"));

    keys({"Nobody\n", "Y"});
    deleteAllFrom(b);
    EXPECT_TRUE(has(sent(), "0 messages killed"));
    // A search that moves nothing leaves no trace in the log.
    EXPECT_FALSE(has(trapLog(), "Nobody"));
    EXPECT_EQ(messagesIn(b, 5), 1);
  });
}

TEST_F(RoomKilling, ReadByNumberShowsOnlyWhatTheReaderMaySee) {
  run(kRemote, [&](Board& b) {
    MessageBuffer& m = b.messages.msgBuf;
    m.clear();
    m.author = "Carl";
    m.text = "A public word.";
    writeMessage(b, m);
    // The newest number belongs to the message just written, so it has to be taken before the next
    // write raises it.
    std::uint32_t open = b.settings.config.newestMessage;
    // m refers to the board's own message buffer, so it is cleared before reuse to keep fields of
    // the first message out of the second.
    m.clear();
    m.author = "Carl";
    m.recipient = "Bob";
    m.text = "For Bob alone.";
    writeMessage(b, m);
    std::uint32_t mail = b.settings.config.newestMessage;
    loginAs("Sam");
    keys({std::to_string(open) + "\n"});
    readByNumber(b);
    std::string saw = sent();
    EXPECT_TRUE(has(saw, "A public word.")) << saw;
    // The reader is the sysop, yet mail between two other users stays closed even when its number
    // is known.
    keys({std::to_string(mail) + "\n"});
    readByNumber(b);
    saw = sent();
    EXPECT_TRUE(has(saw, "Message not viewable.")) << saw;
    EXPECT_FALSE(has(saw, "For Bob alone.")) << saw;
  });
}

}  // namespace
}  // namespace varx::test
