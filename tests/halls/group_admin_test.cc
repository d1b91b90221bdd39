// Creating, renaming, deleting and listing groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/room_access.h"
#include "halls/group_admin.h"
#include "halls_fixture.h"
#include "support/numbered.h"

namespace varx::test {
namespace {

using GroupAdmin = HallsTest;

// Drives the group commands by queued answers and then checks three places: the text shown, the
// tables, and the log or notices. Tables are often reloaded first, so that a change held only in
// memory would be noticed. Much turns on the generation number of a group slot: slots are reused,
// and memberships and rooms carry the generation they were made for. The refusal tables queue just
// the answers up to the refusal, so a command has to stop there.
struct Refusal {
  std::vector<std::string> keys;
  const char* text;
};

TEST_F(GroupAdmin, ANewGroupEndsTheMembershipsOfTheSlotsFormerGroup) {
  run(kRemote, [&](Board& b) {
    // Slot 2 once held a group that Bob belonged to.
    makeGroup(b, {2, "Old"});
    setMember(b, "Bob", 2, true);
    // The slot is freed by hand and not through killGroup, so Bob's stored membership is still
    // there when the slot is reused.
    b.store.groupTable[2].inUse = false;
    putGroup(b);
    // Has to be copied before newGroup moves the slot on to its next generation.
    std::uint8_t oldGen = b.store.groupTable[2].gen;
    loginAs("Sam");
    // Not locked, hidden, not default; confirmed; no users added.
    keys({"Games\n", "For players\n", "N", "Y", "N", "Y", "N"});
    newGroup(b);
    reloadTables();
    const GroupRecord& games = b.store.groupTable[2];
    EXPECT_TRUE(games.inUse);
    EXPECT_EQ(games.name, "Games");
    EXPECT_EQ(games.description, "For players");
    EXPECT_TRUE(games.hidden);
    EXPECT_FALSE(games.lockedFromAides || games.defaultGroup);
    // The new generation is what separates the new group from Bob's old membership of the same
    // slot.
    EXPECT_EQ(games.gen, nextGen(oldGen));
    EXPECT_FALSE(storedMember(b, "Bob", 2));
    EXPECT_TRUE(isGroupMember(b, 2)) << "the creator joins";
    EXPECT_TRUE(storedMember(b, "Sam", 2));
    EXPECT_TRUE(has(trapLog(), "Group Games created"));
  });
}

TEST_F(GroupAdmin, NewGroupAsksForUsersAndForgetsAnUnconfirmedGroup) {
  run(kRemote, [&](Board& b) {
    loginAs("Sam");
    // Name, description, then locked, hidden, default and the confirmation, all N. The question
    // about adding users is not reached.
    keys({"Club\n", "\n", "N", "N", "N", "N"});
    newGroup(b);
    EXPECT_FALSE(b.store.groupTable[2].inUse) << "read back from grp.dat";
    // A group given up at the confirmation doesn't use up a generation.
    EXPECT_EQ(b.store.groupTable[2].gen, 0);

    // Sam made it and is not asked; Bob joins, Alice does not.
    keys({"Club\n", "\n", "N", "N", "Y", "Y", "Y", "Y", "N"});
    newGroup(b);
    reloadTables();
    EXPECT_TRUE(b.store.groupTable[2].defaultGroup);
    EXPECT_TRUE(storedMember(b, "Bob", 2));
    EXPECT_FALSE(storedMember(b, "Alice", 2));
    // The notice names the one user who was added; Sam's own joining isn't the last thing
    // reported.
    EXPECT_EQ(lastNotice().text, " Bob added to group Club by Sam\n");

    // Names are compared without regard to case, and an empty name gets the same refusal.
    const Refusal refusals[] = {
        {{"club\n"}, "We already have a 'club' group."},
        {{"\n"}, "We already have a '' group."},
    };
    for (const Refusal& r : refusals) {
      keys(r.keys);
      newGroup(b);
      EXPECT_TRUE(has(sent(), r.text)) << r.text;
    }
    // Slots 0 and 1 are taken from the start and Club holds 2, so filling from 3 up leaves none
    // free.
    for (int g = 3; g < kMaxGroups; ++g) makeGroup(b, {g, numbered("G", g)});
    keys({"More\n"});
    newGroup(b);
    EXPECT_TRUE(has(sent(), "Group table full."));
  });
}

TEST_F(GroupAdmin, RenameChangesNameDescriptionAndFlagsOnlyWhenConfirmed) {
  run(kRemote, [&](Board& b) {
    makeGroup(b, {2, "Games", false, false, false, "Old words"});
    makeGroup(b, {3, "Secret", false, true});
    loginAs("Sam");
    // The group, its new name and description, then locked Y, hidden N, default Y, and the
    // confirmation.
    keys({"games\n", "Players\n", "New words\n", "Y", "N", "Y", "Y"});
    renameGroup(b);
    reloadTables();
    const GroupRecord& group = b.store.groupTable[2];
    EXPECT_EQ(group.name, "Players");
    EXPECT_EQ(group.description, "New words");
    EXPECT_TRUE(group.lockedFromAides && group.defaultGroup);
    EXPECT_FALSE(group.hidden);
    // The log has the old name as it was typed, "games", not as it was stored.
    EXPECT_TRUE(has(trapLog(), "Group games renamed Players"));

    // The current flags are the defaults; no confirmation, no change.
    keys({"players\n", "\n", "Other words\n", "\n", "\n", "\n", "N"});
    renameGroup(b);
    EXPECT_TRUE(has(sent(), "Lock group from aides? (Y/N)[Y]:"));
    // Checked without a reload: the table in memory must be unchanged too, or a later write would
    // store the rejected words.
    EXPECT_EQ(b.store.groupTable[2].description, "New words");
    EXPECT_EQ(b.store.groupTable[2].name, "Players");

    const Refusal refusals[] = {
        {{"nothing\n"}, "No such group."},
        {{"play\n"}, "No such group."},    // the exact name only
        {{"secret\n"}, "No such group."},  // hidden from a non-member on line
        {{"players\n", "NULL\n"}, "A 'NULL' group already exists."},
    };
    for (const Refusal& r : refusals) {
      keys(r.keys);
      renameGroup(b);
      std::string saw = sent();
      EXPECT_TRUE(has(saw, r.text)) << r.keys[0] << saw;
      // The refusal has to come before the description is asked for, since no answer is queued for
      // it.
      EXPECT_FALSE(has(saw, "description")) << r.keys[0];
    }
  });
}

TEST_F(GroupAdmin, KillIsRefusedWhileRoomsOfThisIncarnationOrHallsRemain) {
  run(kRemote, [&](Board& b) {
    makeGroup(b, {2, "Games"});
    setMember(b, "Bob", 2, true);
    makeRoom(b, {5, "Arcade"});
    // Bound with the current generation, so this room does count against the deletion.
    bindRoom(b, 5, 2, b.store.groupTable[2].gen);
    makeHall(b, 2, "Fun");
    // A hall holds the group back when it is for a group only and its owner is this slot; both are
    // set here.
    b.store.hallTable[2].groupOnly = true;
    b.store.hallTable[2].owner = 2;
    putHall(b);
    loginAs("Sam");
    // The first two are refused by name whatever their case, and "gam" shows that a shortened name
    // is not enough to delete. In the last case rooms and a hall both remain, and the rooms are
    // reported first.
    const Refusal refusals[] = {
        {{"null\n"}, "Cannot delete Null or Reserved_2 groups."},
        {{"Reserved_2\n"}, "Cannot delete Null or Reserved_2 groups."},
        {{"\n"}, "No such group."},
        {{"gam\n"}, "No such group."},
        {{"games\n"}, "Group still has rooms."},
    };
    for (const Refusal& r : refusals) {
      keys(r.keys);
      killGroup(b);
      EXPECT_TRUE(has(sent(), r.text)) << r.keys[0];
    }
    // A room of the slot's former incarnation does not hold it back.
    bindRoom(b, 5, 2, previousGen(b.store.groupTable[2].gen));
    keys({"games\n"});
    killGroup(b);
    EXPECT_TRUE(has(sent(), "Group still has hallways."));
    // The owner is still 2, but without the group-only flag the hall no longer counts.
    b.store.hallTable[2].groupOnly = false;
    putHall(b);

    keys({"games\n", "N"});
    killGroup(b);
    EXPECT_TRUE(b.store.groupTable[2].inUse);
    std::uint8_t gen = b.store.groupTable[2].gen;
    keys({"games\n", "Y"});
    killGroup(b);
    reloadTables();
    EXPECT_FALSE(b.store.groupTable[2].inUse);
    // Deleting leaves the generation alone; it moves on when a new group takes the slot.
    EXPECT_EQ(b.store.groupTable[2].gen, gen);
    EXPECT_TRUE(has(trapLog(), "Group Games deleted"));
    EXPECT_FALSE(storedMember(b, "Bob", 2));
  });
}

TEST_F(GroupAdmin, MembersOfAKilledGroupLoseItsRooms) {
  run(kRemote, [&](Board& b) {
    makeGroup(b, {2, "Games"});
    setMember(b, "Bob", 2, true);
    makeRoom(b, {5, "Arcade"});
    // The older generation lets killGroup go ahead, while the next check shows that Bob can still
    // enter through this binding.
    bindRoom(b, 5, 2, previousGen(b.store.groupTable[2].gen));
    loginAs("Bob");
    EXPECT_TRUE(roomAccessible(b, 5));
    loginAs("Sam");
    keys({"games\n", "Y"});
    killGroup(b);
    // The slot's next group is not Bob's, though its number is.
    keys({"Newcomers\n", "\n", "N", "N", "N", "Y", "N"});
    // Lands in slot 2 again, the lowest free one, so the room's group number now means Newcomers.
    newGroup(b);
    loginAs("Bob");
    EXPECT_FALSE(isGroupMember(b, 2));
    // The room still points at slot 2, so access must not be granted on the number alone.
    EXPECT_FALSE(roomAccessible(b, 5));
  });
}

// Games (default; Bob; the room Arcade of this incarnation, Attic of an
// older one; the hall Fun), Staff (locked from aides), Secret (hidden).
void makeListedGroups(Board& b) {
  // The three flags are locked, hidden and default, in that order.
  makeGroup(b, {2, "Games", false, false, true, "For players"});
  makeGroup(b, {3, "Staff", true, false, false, "Aides keep out"});
  makeGroup(b, {4, "Secret", false, true, false, "Nobody knows"});
  setMember(b, "Bob", 2, true);
  makeRoom(b, {5, "Arcade"});
  makeRoom(b, {6, "Attic"});
  bindRoom(b, 5, 2, b.store.groupTable[2].gen);
  // An older binding, so Attic must stay out of the group's list of rooms.
  bindRoom(b, 6, 2, previousGen(b.store.groupTable[2].gen));
  makeHall(b, 2, "Fun");
  b.store.hallTable[2].groupOnly = true;
  b.store.hallTable[2].owner = 2;
  putHall(b);
}

// D, L and H each have a column of their own, so the spacing in these lines is part of what is
// checked.
const char* const kGamesLine = " Games                          D   For players";
const char* const kStaffLine = " Staff                           L  Aides keep out";
const char* const kSecretLine = " Secret                           H Nobody knows";

TEST_F(GroupAdmin, TheListOfGroupsShowsWhatTheViewerMaySee) {
  run(kRemote, [&](Board& b) {
    makeListedGroups(b);
    struct Case {
      const char* viewer;
      bool staff;
    };
    // Alice stands for an ordinary user and Sam for one who may see locked groups. On a remote
    // line the hidden group is kept from both.
    for (Case c : {Case{"Alice", false}, Case{"Sam", true}}) {
      loginAs(c.viewer);
      // An empty answer asks for the list of all groups.
      keys({"\n"});
      listGroup(b);
      std::string saw = sent();
      EXPECT_TRUE(has(saw, kGamesLine)) << saw;
      EXPECT_TRUE(has(saw, " Null ")) << saw;
      // Compares two truth values, so the line must be there for Sam and must be absent for Alice.
      EXPECT_EQ(has(saw, kStaffLine), c.staff) << c.viewer << saw;
      EXPECT_FALSE(has(saw, "Secret")) << c.viewer;
    }
  });
}

TEST_F(GroupAdmin, OneGroupsUsersRoomsAndHalls) {
  run(kRemote, [&](Board& b) {
    makeListedGroups(b);
    loginAs("Alice");
    // A shortened name is accepted for listing, unlike for renaming or deleting.
    keys({"gam\n"});
    listGroup(b);
    std::string saw = sent();
    // One unbroken text from Users to Hallways, so an extra room such as Attic would make it fail.
    EXPECT_TRUE(has(saw, " Users:\n Bob\n\n Rooms:\n Arcade\n\n Hallways:\n Fun\n")) << saw;
    const Refusal refusals[] = {
        {{"staff\n"}, "Group is locked."},
        {{"secret\n"}, "No such group."},
        {{"zzz\n"}, "No such group."},
    };
    for (const Refusal& r : refusals) {
      keys(r.keys);
      listGroup(b);
      std::string got = sent();
      EXPECT_TRUE(has(got, r.text)) << r.keys[0];
      // Makes sure that no part of the member list goes out before the refusal.
      EXPECT_FALSE(has(got, "Users:")) << r.keys[0];
    }
    loginAs("Sam");
    keys({"staff\n"});
    listGroup(b);
    EXPECT_TRUE(has(sent(), " Users:"));
  });
}

TEST_F(GroupAdmin, TheConsoleSeesHiddenGroupsInTheListAndRenamesThem) {
  run(kConsole, [&](Board& b) {
    makeListedGroups(b);
    loginAs("Alice");
    keys({"\n"});
    listGroup(b);
    // Alice is no member of Secret, so it is the console that makes the line visible.
    EXPECT_TRUE(has(s.consoleText(), kSecretLine)) << s.consoleText();
    // Hidden is answered Y again, so the group is still hidden when it is listed under its new
    // name.
    keys({"secret\n", "Hush\n", "\n", "N", "Y", "N", "Y"});
    renameGroup(b);
    EXPECT_EQ(b.store.groupTable[4].name, "Hush");
    // Listing one group still needs the membership.
    keys({"hush\n"});
    listGroup(b);
    EXPECT_TRUE(has(s.consoleText(), "No such group."));
  });
}

}  // namespace
}  // namespace varx::test
