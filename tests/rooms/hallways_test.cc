// Hallways by name, the default hallway, and the descriptions shown on the
// way into rooms and halls.
#include <gtest/gtest.h>

#include "support/rooms_fixture.h"

namespace varx::test {
namespace {

const NewAccount kAlice{"Alice", "AB", "secret"};

using Hallways = AccountsTest;

// Changes a stored room by way of the board's one room buffer: load, edit, store, note. The Lobby
// is loaded again at the end so that the caller of this helper does not go on with the described
// room in the buffer.
void setDescription(Board& b, int slot, const char* file) {
  getRoom(b, slot);
  b.place.roomBuf.descFile = file;
  putRoom(b, slot);
  noteRoom(b, slot);
  getRoom(b, kLobbySlot);
}

TEST_F(Hallways, DefaultHallwayIsEnteredAtTheNextLogin) {
  std::string saw = onBoard({kAlice}, [this](Board& b) {
    makeHall(b, 2,
             "\x01"
             "cGames Hall");
    makeRoom(b, {5, "Arcade", false, {kRootHallSlot, 2}, {2}});
    loginByName(b, "Alice");
    // One answer for each setDefaultHall call below. The second and third are the same word: it
    // fails in the Lobby and works in Arcade, which is a window to hall 2.
    answer({"nowhere\n", "games\n", "games\n"});
    setDefaultHall(b);  // no such hall
    setDefaultHall(b);  // not reachable from the Lobby
    EXPECT_EQ(b.caller.logBuf.defaultHall, 0);
    gotoRoom(b, "arcade");
    setDefaultHall(b);
    EXPECT_EQ(b.place.nav.thisHall, kRootHallSlot);
    logout(b, false, 0);
    // The account keeps a hash of the hall's full name, its two leading bytes included, though
    // Alice typed just "games".
    EXPECT_EQ(storedAccount(b, b.store.logTab[0].slot).defaultHall, nameHash("\x01"
                                                                             "cGames Hall"));
    loginByName(b, "Alice");
    EXPECT_EQ(b.place.nav.thisHall, 2);
    logout(b, false, 0);
    EXPECT_EQ(b.place.nav.thisHall, kRootHallSlot);
  });
  EXPECT_TRUE(has(saw, "No such hall.")) << saw;
  EXPECT_TRUE(has(saw, " Default hallway: ")) << saw;
}

TEST_F(Hallways, EnterHallNeedsAReachableHall) {
  onBoard({kAlice}, [this](Board& b) {
    makeHall(b, 2, "Side");
    makeRoom(b, {5, "Door", false, {kRootHallSlot, 2}, {2}});
    loginByName(b, "Alice");
    // The first "side" is refused in the Lobby, the empty line at Door changes nothing, and the
    // second "side" is taken there.
    answer({"side\n", "\n", "side\n"});
    enterHall(b);
    EXPECT_EQ(b.place.nav.thisHall, kRootHallSlot);
    gotoRoom(b, "door");
    enterHall(b);
    EXPECT_EQ(b.place.nav.thisHall, kRootHallSlot);
    enterHall(b);
    EXPECT_EQ(b.place.nav.thisHall, 2);
  });
}

TEST_F(Hallways, RoomDescriptionsUntilTheRoomIsRead) {
  s.home().write("rooms/forum.des", " All about the forum.\n");
  std::vector<std::string> entries;
  onBoard({kAlice}, [&](Board& b) {
    makeRoom(b, {5, "Forum"});
    makeRoom(b, {6, "Empty"});
    setDescription(b, 5, "forum.des");
    setDescription(b, 6, "gone.des");
    loginByName(b, "Alice");
    for (const char* room : {"forum", "empty", "forum"}) {
      // Drops what was sent before the move, so each entry holds the output of one visit.
      sent();
      gotoRoom(b, room);
      entries.push_back(sent());
    }
  });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(has(entries[0], "All about the forum.")) << entries[0];
  EXPECT_TRUE(has(entries[1], "No room description gone.des")) << entries[1];
  // Read since the login: no description again.
  EXPECT_FALSE(has(entries[2], "All about the forum.")) << entries[2];
}

}  // namespace
}  // namespace varx::test
