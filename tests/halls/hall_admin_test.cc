// Hallways: rooms in and out of the current hall, windows, and the sysop's
// creation, renaming, deletion, list and forced entry of halls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/menus.h"
#include "board/room_access.h"
#include "halls/group_admin.h"
#include "halls/hall_admin.h"
#include "halls_fixture.h"
#include "support/numbered.h"

namespace varx::test {
namespace {

using HallAdmin = HallsTest;

// One failed dialogue: the answers up to the refusal and the text it must show. The tests run a
// list of these and check after each that the tables are unchanged.
struct Refusal {
  std::vector<std::string> keys;
  const char* text;
};

// Slot 0 is never offered, as the scan starts at 1, and -1 means that all are taken. The tests
// call this before newHall, which takes the same lowest free slot, and use the result as an index,
// so the board must still have a free hall.
int firstFreeHall(const Board& b) {
  for (int h = 1; h < kMaxHalls; ++h)
    if (!b.store.hallTable[h].inUse) return h;
  return -1;
}

// A hall can be reached only through windows, so making one has to open them as well: the new
// hall's window in the current room, and Root's window there for the way back.
TEST_F(HallAdmin, ANewHallIsReachableAtOnceFromTheRoomItWasMadeIn) {
  run(kRemote, [&](Board& b) {
    loginAs("Sam");
    getRoom(b, kMailSlot);
    int slot = firstFreeHall(b);
    // What a killed hall left in the slot is gone from the new one.
    b.store.hallTable[slot].rooms[kDumpSlot].window = true;
    b.store.hallTable[slot].descFile = "old.des";
    // The leftovers are written to hall.dat as well, so that they would come back on the reload if
    // newHall did not clear the slot.
    putHall(b);
    // Name, owning group, confirmation. The empty group makes a hall that is open to all.
    keys({"Games Hall\n", "\n", "Y"});
    newHall(b);
    // Reading the tables back makes the checks below look at what was saved, not just at what is
    // in memory.
    reloadTables();
    const HallRecord& hall = b.store.hallTable[slot];
    EXPECT_TRUE(hall.inUse);
    EXPECT_EQ(hall.name, "Games Hall");
    EXPECT_FALSE(hall.groupOnly);
    EXPECT_TRUE(hall.rooms[kMailSlot].inHall && hall.rooms[kMailSlot].window);
    EXPECT_FALSE(hall.rooms[kDumpSlot].window);
    EXPECT_TRUE(hall.descFile.empty());
    // Root gets its window in Mail too; with the new hall's own window there, the two halls meet
    // in that room.
    EXPECT_TRUE(b.store.hallTable[kRootHallSlot].rooms[kMailSlot].window);
    EXPECT_TRUE(hallReachable(b, slot));
    EXPECT_TRUE(has(trapLog(), "Hall Games Hall created"));
  });
}

TEST_F(HallAdmin, AGroupOnlyHallIsForItsMembers) {
  run(kRemote, [&](Board& b) {
    makeGroup(b, {2, "Games"});
    setMember(b, "Bob", 2, true);
    loginAs("Sam");
    int slot = firstFreeHall(b);
    keys({"Members\n", "GAMES\n", "Y"});
    newHall(b);
    EXPECT_TRUE(b.store.hallTable[slot].groupOnly);
    EXPECT_EQ(b.store.hallTable[slot].owner, 2);
    loginAs("Alice");
    // Alice is an aide, but that does not stand in for membership of the owning group.
    EXPECT_FALSE(hallAccessible(b, slot));
    loginAs("Bob");
    EXPECT_TRUE(hallAccessible(b, slot));
  });
}

TEST_F(HallAdmin, NewHallChangesNothingUnlessItCanBeMadeAndIsConfirmed) {
  run(kRemote, [&](Board& b) {
    loginAs("Sam");
    int slot = firstFreeHall(b);
    // The rows stop at different depths: an unknown group, a refused confirmation, and names
    // turned down at once. The name is compared without regard to case, and an empty one is
    // answered with the same sentence, hence its two blanks.
    const Refusal refusals[] = {
        {{"Side\n", "nosuch\n"}, "No such group."},
        {{"Side\n", "\n", "N"}, "Confirm? (Y/N)[N]:"},
        {{"root\n"}, "We already have a root hall."},
        {{"\n"}, "We already have a  hall."},
    };
    for (const Refusal& r : refusals) {
      keys(r.keys);
      newHall(b);
      EXPECT_TRUE(has(sent(), r.text)) << r.text;
      EXPECT_FALSE(b.store.hallTable[slot].inUse) << r.text;
      // Making a hall also opens a Root window, so a refused one must leave that window shut as
      // well.
      EXPECT_FALSE(b.store.hallTable[kRootHallSlot].rooms[kLobbySlot].window) << r.text;
    }
    // The refusals above left this slot free, so filling from here to the end leaves no room. Only
    // a name is queued next: the full table has to be reported without further answers.
    for (int h = slot; h < kMaxHalls; ++h) makeHall(b, h, numbered("H", h));
    keys({"More\n"});
    newHall(b);
    EXPECT_TRUE(has(sent(), "Hall table full."));
  });
}

TEST_F(HallAdmin, RenameSetsNameDescriptionAndOwner) {
  run(kRemote, [&](Board& b) {
    makeGroup(b, {2, "Games"});
    makeHall(b, 2, "Side");
    loginAs("Sam");
    // The answers are the hall, its new name, description yes and its file, group-only yes and its
    // group, and the confirmation. An N to either of the two questions drops the answer that
    // follows it.
    keys({"side\n", "Wing\n", "Y", "wing.des\n", "Y", "games\n", "Y"});
    renameHall(b);
    reloadTables();
    // This is a reference into the table, so the checks after the later rounds see each change
    // without fetching the record again.
    const HallRecord& hall = b.store.hallTable[2];
    EXPECT_EQ(hall.name, "Wing");
    EXPECT_TRUE(hall.hasDescription);
    EXPECT_EQ(hall.descFile, "wing.des");
    EXPECT_TRUE(hall.groupOnly);
    EXPECT_EQ(hall.owner, 2);
    // The trap line repeats the old name as it was typed, side, and not as it was stored, Side.
    EXPECT_TRUE(has(trapLog(), "Hall side renamed Wing"));

    // An empty name keeps the name; an empty group opens the hall.
    keys({"wing\n", "\n", "\n", "\n", "Y", "\n", "Y"});
    // Three empty answers take the values offered: the name Wing, a description, and wing.des. The
    // empty group after the Y is different, since it clears the ownership instead of keeping
    // Games.
    renameHall(b);
    std::string saw = sent();
    EXPECT_TRUE(has(saw, "Owned by group Games")) << saw;
    EXPECT_TRUE(has(saw, "Description? (Y/N)[Y]:")) << saw;
    EXPECT_TRUE(has(saw, "Please enter Description Filename [wing.des]:")) << saw;
    EXPECT_EQ(hall.name, "Wing");
    EXPECT_TRUE(hall.hasDescription);
    EXPECT_FALSE(hall.groupOnly);

    keys({"wing\n", "\n", "N", "N", "Y"});
    renameHall(b);
    EXPECT_FALSE(hall.hasDescription);

    // "wi" fails because a hall is found only by its full name. The two Porch rows have a valid
    // new name that must still not stick, because the dialogue ends at a bad group or an N.
    const Refusal refusals[] = {
        {{"nohall\n"}, "No hall nohall"},
        {{"wi\n"}, "No hall wi"},
        {{"wing\n", "root\n"}, "A root hall already exists"},
        {{"wing\n", "Porch\n", "N", "Y", "nosuch\n"}, "No such group."},
        {{"wing\n", "Porch\n", "N", "N", "N"}, "Confirm? (Y/N)[N]:"},
    };
    for (const Refusal& r : refusals) {
      keys(r.keys);
      renameHall(b);
      EXPECT_TRUE(has(sent(), r.text)) << r.text;
      // The name may be stored only after the final Y; setting it as soon as it is typed would
      // leave Porch here.
      EXPECT_EQ(b.store.hallTable[2].name, "Wing") << r.text;
    }
  });
}

TEST_F(HallAdmin, KillingTheCurrentHallLeavesTheSysopThereUntilForcedOut) {
  run(kRemote, [&](Board& b) {
    makeHall(b, 2, "Side");
    // The first list puts Bay in both halls and the second gives both a window there. Killing Side
    // must clear its own two marks and leave Root's window alone.
    makeRoom(b, {5, "Bay", false, {kRootHallSlot, 2}, {kRootHallSlot, 2}});
    loginAs("Sam");
    for (int hall : {kRootHallSlot, kMaintenanceHallSlot}) {
      // killHall takes no hall and works on the current one, so the test moves the sysop by
      // setting thisHall directly.
      b.place.nav.thisHall = hall;
      killHall(b);
      std::string saw = sent();
      EXPECT_TRUE(has(saw, "Can not kill Root or Maintenance hallways, Dummy!"));
      EXPECT_FALSE(has(saw, "Confirm"));
      EXPECT_TRUE(b.store.hallTable[hall].inUse);
    }
    b.place.nav.thisHall = 2;
    keys({"N"});
    killHall(b);
    // Rooms in the hall bring a warning, not a refusal: N keeps the hall, while the Y below kills
    // it with Bay still inside.
    EXPECT_TRUE(has(sent(), "Hall still has rooms."));
    EXPECT_TRUE(b.store.hallTable[2].inUse);

    keys({"Y"});
    killHall(b);
    reloadTables();
    EXPECT_FALSE(b.store.hallTable[2].inUse);
    EXPECT_FALSE(b.store.hallTable[2].rooms[5].inHall || b.store.hallTable[2].rooms[5].window);
    EXPECT_TRUE(b.store.hallTable[kRootHallSlot].rooms[5].window);
    // The current hall now points at an unused slot. Nothing moves the sysop out, which is why
    // forceAccess comes next.
    EXPECT_EQ(b.place.nav.thisHall, 2);
    EXPECT_TRUE(has(trapLog(), "Hallway Side deleted"));

    listAllHalls(b);
    std::string list = sent();
    EXPECT_TRUE(has(list, "\n\n Root: Maintenance:")) << list;
    EXPECT_FALSE(has(list, "Side:")) << list;

    // An empty answer, a mere prefix and the name of the killed hall are all refused and leave
    // thisHall at 2. Only a full name gets through, in any case, as ROOT does below.
    for (const char* answer : {"\n", "ro\n", "Side\n"}) {
      keys({answer});
      forceAccess(b);
      EXPECT_TRUE(has(sent(), "No such hall.")) << answer;
      EXPECT_EQ(b.place.nav.thisHall, 2);
    }
    keys({"ROOT\n"});
    forceAccess(b);
    EXPECT_EQ(b.place.nav.thisHall, kRootHallSlot);
    EXPECT_TRUE(has(trapLog(), "Access forced to hallway Root"));
  });
}

TEST_F(HallAdmin, OneRoomInAndOutOfTheCurrentHall) {
  run(kRemote, [&](Board& b) {
    // Bay is not in Root but has Root's window. Membership and window are separate marks, and the
    // test changes the first while watching the second.
    makeRoom(b, {5, "Bay", false, {kMaintenanceHallSlot}, {kRootHallSlot}});
    loginAs("Alice");
    keys({"bay\n", "Y"});
    hallRoomChange(b);
    reloadTables();
    EXPECT_TRUE(b.store.hallTable[kRootHallSlot].rooms[5].inHall);
    EXPECT_EQ(lastNotice().text, "Room Bay added to hall Root by Alice");
    EXPECT_TRUE(has(trapLog(), "Room Bay added to hall Root by Alice"));

    keys({"BAY\n", "Y"});
    // The same keys now exclude the room, because hallRoomChange offers the opposite of the
    // present state.
    hallRoomChange(b);
    EXPECT_TRUE(has(sent(), "Exclude from hall? (Y/N)[N]:"));
    reloadTables();
    EXPECT_FALSE(b.store.hallTable[kRootHallSlot].rooms[5].inHall);
    EXPECT_TRUE(b.store.hallTable[kRootHallSlot].rooms[5].window) << "windows stay";
    EXPECT_EQ(lastNotice().text, "Room Bay excluded from hall Root by Alice");

    for (const char* answer : {"nowhere\n", "ba\n", "\n"}) {
      keys({answer});
      hallRoomChange(b);
      std::string saw = sent();
      EXPECT_TRUE(has(saw, " No ") && has(saw, " room")) << saw;
      EXPECT_FALSE(has(saw, "hall?")) << saw;
    }
  });
}

TEST_F(HallAdmin, TheGlobalWalkPostsOneNoticeWhenSomethingChanged) {
  run(kRemote, [&](Board& b) {
    makeHall(b, 2, "Side");
    loginAs("Sam");
    b.place.nav.thisHall = 2;
    // The newest message number is kept so that a posted notice would show as a change in it.
    std::uint32_t newest = b.settings.config.newestMessage;
    keys({"N", "A"});
    globalHallFunc(b);
    EXPECT_EQ(b.settings.config.newestMessage, newest) << "nothing changed, nothing posted";

    // Lobby, Mail, Aide, ...
    keys({"Y", "N", "A"});
    // Y puts Lobby in, N passes over Mail, and A stops at Aide. The notice is posted after an
    // Abort too, as the change made before it stands.
    globalHallFunc(b);
    std::string saw = sent();
    EXPECT_TRUE(has(saw, " Lobby\nAdd to hall? (Y/N/A)[N]:")) << saw;
    reloadTables();
    EXPECT_TRUE(b.store.hallTable[2].rooms[kLobbySlot].inHall);
    EXPECT_FALSE(b.store.hallTable[2].rooms[kMailSlot].inHall);
    EXPECT_FALSE(b.store.hallTable[2].rooms[kAideSlot].inHall) << "after Abort";
    EXPECT_EQ(lastNotice().text, " Added    Lobby\n\n By Sam, in hall Side\n");
    EXPECT_TRUE(has(trapLog(), "Room Lobby added to hall Side by Sam"));

    // The walk starts over at Lobby, which is now in the hall, so the same Y excludes it.
    keys({"Y", "A"});
    globalHallFunc(b);
    EXPECT_FALSE(b.store.hallTable[2].rooms[kLobbySlot].inHall);
    EXPECT_EQ(lastNotice().text, " Excluded Lobby\n\n By Sam, in hall Side\n");
  });
}

// A window belongs to a pair of hall and room: rooms[5].window in Root's record makes Root visible
// from Bay. toggleWindow takes that pair from where the user stands, so getRoom has to come first.
TEST_F(HallAdmin, WindowsOpenAndCloseTheCurrentHallFromTheCurrentRoom) {
  run(kRemote, [&](Board& b) {
    makeRoom(b, {5, "Bay"});
    loginAs("Alice");
    getRoom(b, 5);
    keys({"N"});
    toggleWindow(b);
    EXPECT_FALSE(b.store.hallTable[kRootHallSlot].rooms[5].window);
    keys({"Y"});
    toggleWindow(b);
    reloadTables();
    EXPECT_TRUE(b.store.hallTable[kRootHallSlot].rooms[5].window);
    EXPECT_TRUE(isWindow(b, 5));
    EXPECT_EQ(lastNotice().text, "Hall Root made visible from room Bay> by Alice");
    // With the window open the question becomes Unwindow, so a second Y closes it again.
    keys({"Y"});
    toggleWindow(b);
    EXPECT_TRUE(has(sent(), "Unwindow? (Y/N)[N]:"));
    reloadTables();
    EXPECT_FALSE(b.store.hallTable[kRootHallSlot].rooms[5].window);
    EXPECT_EQ(lastNotice().text, "Hall Root made invisible from room Bay> by Alice");
    EXPECT_TRUE(has(trapLog(), "Hall Root made invisible from room Bay> by Alice"));
  });
}

TEST_F(HallAdmin, TheMenusReachTheOperations) {
  run(kRemote, [&](Board& b) {
    makeGroup(b, {2, "Games"});
    makeRoom(b, {5, "Bay"});
    loginAs("Sam");
    keys({"G", "games\n", "bob\n", "Y"});
    aideMenu(b, 0);
    EXPECT_TRUE(storedMember(b, "Bob", 2));
    // The W command acts on the current room, so the sysop must be in Bay before the menu runs.
    getRoom(b, 5);
    keys({"W", "Y"});
    aideMenu(b, 0);
    EXPECT_TRUE(b.store.hallTable[kRootHallSlot].rooms[5].window);
    // H and N lead to newHall with its name, empty group and Y; G and K then lead to the killing
    // of the group Games, confirmed by the next Y.
    keys({"H", "N", "Wing\n", "\n", "Y", "G", "K", "games\n", "Y", "A"});
    sysopMenu(b);
    // The slot of the new hall is left open here; finding it by name is enough to show that the
    // menu reached newHall.
    EXPECT_GE(findHallNamed(b, "Wing"), 0);
    EXPECT_FALSE(b.store.groupTable[2].inUse);
  });
}

}  // namespace
}  // namespace varx::test
