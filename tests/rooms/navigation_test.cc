// Moving between rooms and halls, and what the user sees on the way.
#include <gtest/gtest.h>

#include "main/commands.h"
#include "rooms/room_prompt.h"
#include "support/rooms_fixture.h"
#include "users/login.h"

namespace varx::test {
namespace {

const NewAccount kAlice{"Alice", "AB", "secret"};
// The last field makes Dave an aide; the Aide> test needs one caller who may enter that room and
// one who may not.
const NewAccount kDave{"Dave", "GH", "davepw", true};

using Navigation = AccountsTest;

// A failed ASSERT leaves just this helper, not the test that called it, so a failed login is
// followed by further failures there.
void loggedInAs(Board& b, const char* who) {
  loginByName(b, who);
  ASSERT_TRUE(b.caller.flags.loggedIn);
}

// Leaves the current room without marking its messages read. The flag counts for one move: tests
// that follow this with a plain gotoRoom expect that one to mark the room left as read.
void bypassTo(Board& b, std::string_view name) {
  b.caller.command.bypass = true;
  gotoRoom(b, name);
}

TEST_F(Navigation, GotoFromTheLastSlotLooksAtTheLobbyNext) {
  onBoard({kAlice}, [](Board& b) {
    makeRoom(b, {249, "Last"});
    makeRoom(b, {5, "Five"});
    post(b, kLobbySlot);
    post(b, 5);
    post(b, 249);
    loggedInAs(b, "Alice");
    bypassTo(b, "last");  // the Lobby keeps its new message
    ASSERT_EQ(b.place.thisRoom, 249);
    // An empty name asks for the next room with new messages. The search goes on after slot 249 by
    // wrapping to the Lobby, which is still unread because of the bypass, and then reaches slot 5.
    EXPECT_EQ(gotoRoom(b, ""), kLobbySlot);
    EXPECT_EQ(gotoRoom(b, ""), 5);
    // Nothing new is left: with #SUBHUBS 0 Goto ends in the Lobby.
    EXPECT_EQ(gotoRoom(b, ""), kLobbySlot);
  });
}

TEST_F(Navigation, ExcludedRoomsAreSkippedUnlessMailWaits) {
  std::string known;
  onBoard({kAlice}, [&](Board& b) {
    makeRoom(b, {5, "Quiet"});
    makeRoom(b, {6, "Letters"});
    makeRoom(b, {7, "Open"});
    post(b, 5);
    post(b, NewPost{6, "Alice"});
    post(b, 7);
    loggedInAs(b, "Alice");
    // Rooms 5, 6 and 7 each have a new message. Goto passes over 5 because it is excluded, stops
    // at 6 in spite of that because mail waits, and then takes 7 as usual.
    b.caller.logBuf.rooms[5].excluded = true;
    b.caller.logBuf.rooms[6].excluded = true;
    b.caller.logBuf.rooms[6].mailWaiting = true;
    EXPECT_EQ(gotoRoom(b, ""), 6);
    EXPECT_EQ(gotoRoom(b, ""), 7);
    EXPECT_EQ(gotoRoom(b, ""), kLobbySlot);
    // Drops the output of the moves above, so that the searches below see the room list alone.
    s.line().takeSent();
    knownRooms(b, kKnownAll, false, false);
    known = rendered(s.line().takeSent());
  });
  std::size_t excluded = known.find("Excluded rooms:");
  ASSERT_NE(excluded, std::string::npos) << known;
  EXPECT_NE(known.find("Quiet>", excluded), std::string::npos) << known;
  // The first "Quiet>" in the whole list must be the first one after the heading, which proves
  // that the room is not also among the ordinary rooms above it.
  EXPECT_EQ(known.find("Quiet>"), known.find("Quiet>", excluded)) << "listed twice: " << known;
}

TEST_F(Navigation, WithoutSubHubsGotoGoesToTheLobbyFromAnyHall) {
  onBoard({kAlice}, [](Board& b) {
    makeHall(b, 2, "Side");
    makeRoom(b, {5, "Corner", false, {2}});
    loggedInAs(b, "Alice");
    // Puts Alice straight into hall 2, with Corner as her room, without passing through a window
    // room.
    b.place.nav.thisHall = 2;
    getRoom(b, 5);
    // Without this the next check would prove little: the Lobby must lie outside the current hall
    // for Goto to have to leave that hall.
    ASSERT_FALSE(inThisHall(b, kLobbySlot));
    EXPECT_EQ(gotoRoom(b, ""), kLobbySlot);
  });
}

class SubHubs : public AccountsTest, public ::testing::WithParamInterface<bool> {};

// Nothing is new in hall 2, so Goto offers Door, the room there with a window to hall 3. The
// parameter sets the caller's autoNextHall: when on, the same Goto also moves the caller into hall
// 3; when off, the hall stays 2.
TEST_P(SubHubs, GotoTakesTheWindowRoomAndAutoSkipMovesOn) {
  bool autoSkip = GetParam();
  std::string saw = onBoard({kAlice}, [autoSkip](Board& b) {
    b.settings.config.subHubs = 1;
    makeHall(b, 2, "Side");
    makeHall(b, 3, "Far");
    makeRoom(b, {5, "Corner", false, {2}});
    makeRoom(b, {6, "Door", false, {2, 3}, {3}});
    loggedInAs(b, "Alice");
    b.caller.logBuf.autoNextHall = autoSkip;
    b.place.nav.thisHall = 2;
    getRoom(b, 5);
    EXPECT_EQ(gotoRoom(b, ""), 6);
    EXPECT_EQ(b.place.nav.thisHall, autoSkip ? 3 : 2);
  });
  EXPECT_EQ(has(saw, "Door AutoSkip to Far "), autoSkip) << saw;
}
INSTANTIATE_TEST_SUITE_P(AutoNextHall, SubHubs, ::testing::Bool());

TEST_F(Navigation, HiddenRoomIsFoundOnlyByItsExactNameAndThenKnown) {
  std::string saw = onBoard({kAlice}, [](Board& b) {
    makeRoom(b, {7, "Secret", true});
    post(b, 7, 3);
    loggedInAs(b, "Alice");
    // Part of the name would do for a room the caller knows, but not for a hidden one. A name that
    // gotoRoom cannot match gives 0, where findRoomAnywhere gives -1.
    EXPECT_EQ(gotoRoom(b, "secr"), 0);
    EXPECT_EQ(b.place.thisRoom, kLobbySlot);
    EXPECT_FALSE(knowsRoom(b, 7));
    EXPECT_EQ(gotoRoom(b, "SECRET"), 7);
    EXPECT_TRUE(knowsRoom(b, 7));
    EXPECT_EQ(b.caller.logBuf.rooms[7].visitIndex, 15);
    EXPECT_EQ(b.place.nav.roomCounts[7].fresh, 3);
    gotoRoom(b, "");
    // The visit made the room known, so the partial name refused above now finds it.
    EXPECT_EQ(findRoomInHall(b, "secr"), 7);
  });
  EXPECT_TRUE(has(saw, " No 'secr' room")) << saw;
}

TEST_F(Navigation, AideRoomIsInvisibleToNonAidesAndForgottenAtLogin) {
  onBoard({kAlice, kDave}, [this](Board& b) {
    // Both once knew Aide>.
    for (int position : {0, 1}) {
      int slot = b.store.logTab[position].slot;
      getLog(b, b.caller.logScratch, slot);
      // An account knows a room when its stored gen equals the room's own. Writing that into both
      // accounts before login shows that login takes the room away from Alice but leaves it to
      // Dave.
      b.caller.logScratch.rooms[kAideSlot].gen = b.store.roomTab[kAideSlot].gen;
      putLog(b, b.caller.logScratch, slot);
    }
    loggedInAs(b, "Alice");
    EXPECT_FALSE(knowsRoom(b, kAideSlot));
    EXPECT_FALSE(roomAccessible(b, kAideSlot));
    s.line().takeSent();
    EXPECT_EQ(gotoRoom(b, "Aide"), 0);
    EXPECT_TRUE(has(sent(), " No 'Aide' room"));
    EXPECT_EQ(findRoomAnywhere(b, "Aid"), -1);
    knownRooms(b, kKnownAll, true, true);
    EXPECT_FALSE(has(s.line().takeSent(), "Aide"));
    logout(b, false, 0);
    loggedInAs(b, "Dave");
    EXPECT_TRUE(knowsRoom(b, kAideSlot));
    EXPECT_EQ(gotoRoom(b, "aid"), kAideSlot);
  });
}

TEST_F(Navigation, JumpBackAfterBypassAndAfterGoto) {
  onBoard({kAlice}, [](Board& b) {
    makeRoom(b, {5, "Alpha"});
    makeRoom(b, {6, "Beta"});
    post(b, 5, 3);
    post(b, 6, 2);
    loggedInAs(b, "Alice");
    ASSERT_EQ(gotoRoom(b, ""), 5);
    // The index Alpha has while its three messages are new; both ways of jumping back below must
    // end with this value.
    std::uint8_t alphaIndex = b.caller.logBuf.rooms[5].visitIndex;
    // Bypass: Alpha keeps its news, and Jump back finds it as it was.
    bypassTo(b, "");
    ASSERT_EQ(b.place.thisRoom, 6);
    jumpBack(b);
    ASSERT_EQ(b.place.thisRoom, 5);
    EXPECT_EQ(b.place.nav.roomCounts[5].fresh, 3);
    EXPECT_EQ(b.caller.logBuf.rooms[5].visitIndex, alphaIndex);
    // Goto marks Alpha read; Jump back makes its messages new again.
    ASSERT_EQ(gotoRoom(b, ""), 6);
    EXPECT_EQ(b.place.nav.roomCounts[5].fresh, 0);
    EXPECT_EQ(b.caller.logBuf.rooms[5].visitIndex, 0);
    jumpBack(b);
    EXPECT_EQ(b.place.thisRoom, 5);
    EXPECT_EQ(b.place.nav.roomCounts[5].fresh, 3);
    EXPECT_EQ(b.caller.logBuf.rooms[5].visitIndex, alphaIndex);
  });
}

// A room left by Bypass after another was left by Goto keeps its own news
// at Jump back, not those of the room left before it; and a caller's Jump
// back is not handed to the next caller.
TEST_F(Navigation, JumpBackRestoresOnlyWhatTheRoomLeftSaved) {
  onBoard({kAlice, kDave}, [](Board& b) {
    makeRoom(b, {5, "Alpha"});
    makeRoom(b, {6, "Beta"});
    makeRoom(b, {7, "Gamma"});
    post(b, 5, 3);
    post(b, 6, 2);
    post(b, 7, 1);
    loggedInAs(b, "Alice");
    ASSERT_EQ(gotoRoom(b, ""), 5);
    ASSERT_EQ(gotoRoom(b, ""), 6);  // Alpha read, its news saved
    std::uint8_t betaIndex = b.caller.logBuf.rooms[6].visitIndex;
    bypassTo(b, "");
    ASSERT_EQ(b.place.thisRoom, 7);
    jumpBack(b);
    ASSERT_EQ(b.place.thisRoom, 6);
    // Alpha's saved count is 3 and Beta's own is 2, so the two cannot be mistaken for each other:
    // a 3 here would mean that Alpha's news was put into Beta.
    EXPECT_EQ(b.place.nav.roomCounts[6].fresh, 2);
    EXPECT_EQ(b.caller.logBuf.rooms[6].visitIndex, betaIndex);

    ASSERT_EQ(gotoRoom(b, "Alpha"), 5);  // Beta read, its news saved
    logout(b, false, 0);
    loggedInAs(b, "Dave");
    // Dave has not moved yet, so there is no room to return to. Were Alice's last move still
    // remembered, this would take him to Beta.
    jumpBack(b);
    EXPECT_EQ(b.place.thisRoom, kLobbySlot);
  });
}

TEST_F(Navigation, NextAndPreviousRoomWrapRoundTheSlots) {
  onBoard({kAlice}, [](Board& b) {
    makeRoom(b, {249, "Last"});
    makeRoom(b, {7, "Hidden", true});
    loggedInAs(b, "Alice");
    // False steps down through the slots and true steps up. Down from the Lobby wraps to the last
    // room in use, 249, and up from there wraps back to the Lobby.
    stepRoom(b, false);
    EXPECT_EQ(b.place.thisRoom, 249);
    stepRoom(b, true);
    EXPECT_EQ(b.place.thisRoom, kLobbySlot);
    stepRoom(b, true);
    EXPECT_EQ(b.place.thisRoom, kMailSlot);
    stepRoom(b, true);  // past Aide> and the hidden room nobody knows
    EXPECT_EQ(b.place.thisRoom, 249);
  });
}

TEST_F(Navigation, StepHallNeedsAWindowRoom) {
  std::string saw = onBoard({kAlice}, [](Board& b) {
    makeHall(b, 2, "Side");
    makeRoom(b, {5, "Porch", false, {kRootHallSlot}, {kRootHallSlot}});
    makeRoom(b, {6, "Door", false, {kRootHallSlot, 2}, {2}});
    loggedInAs(b, "Alice");
    stepHall(b, true);
    EXPECT_EQ(b.place.nav.thisHall, kRootHallSlot);
    // The refusal before this gave the long hint naming .kw; for an expert the test looks for the
    // short "? " instead.
    b.caller.session.expert = true;
    stepHall(b, true);
    getRoom(b, 5);  // a window of its own hall only
    stepHall(b, true);
    EXPECT_EQ(b.place.nav.thisHall, kRootHallSlot);
    getRoom(b, 6);
    // Door belongs to both halls and is a window to Side. With no other hall to step to, going
    // backwards arrives there as well.
    stepHall(b, false);
    EXPECT_EQ(b.place.nav.thisHall, 2);
  });
  EXPECT_TRUE(has(saw, "Lobby is not a window room. Try .kw ")) << saw;
  EXPECT_TRUE(has(saw, "? ")) << saw;
  EXPECT_TRUE(has(saw, "Side ")) << saw;
}

TEST_F(Navigation, RoomPromptDiscardsTypedAheadKeys) {
  std::string saw = onBoard({kAlice}, [this](Board& b) {
    type("xyz");
    roomPrompt(b);
    // Keys typed before the prompt must be gone after it, or they would be taken as answers to a
    // prompt the caller had not yet seen.
    EXPECT_FALSE(b.devices.line.received());
    // With nobody on line the bytes are the modem's result codes (a call
    // coming in), which must reach the input layer.
    b.caller.flags.onLine = 0;
    type("2\r");
    roomPrompt(b);
    EXPECT_TRUE(b.devices.line.received());
  });
  EXPECT_TRUE(has(saw, "Lobby>")) << saw;
}

TEST_F(Navigation, IbmRoomMarksOnlyForCallersWithIbmGraphics) {
  onBoard({kAlice}, [this](Board& b) {
    makeRoom(b, {5, "Files"});
    getRoom(b, 5);
    // The directory flag is what gives a room the "]" mark in place of ">". It has to be stored
    // and noted before the Lobby is loaded over the buffer.
    b.place.roomBuf.flags.directory = true;
    putRoom(b, 5);
    noteRoom(b, 5);
    getRoom(b, kLobbySlot);
    loggedInAs(b, "Alice");
    struct Case {
      bool ibmRoom, ibmGraphics;
      const char* lobby;
      const char* files;
    } cases[] = {
        {false, false, "Lobby>", "Files]"},
        {false, true, "Lobby>", "Files]"},
        {true, false, "Lobby>", "Files]"},
        {true, true, "Lobby ", "Files\xB9"},
    };
    // The graphic marks need both the board's setting and the caller's; three of the four
    // combinations keep the plain ones. With both on, the Lobby's ">" becomes a space and the
    // directory mark becomes byte B9.
    for (const Case& c : cases) {
      b.settings.config.ibmRoom = c.ibmRoom;
      b.caller.session.ibmGraphics = c.ibmGraphics;
      EXPECT_EQ(roomLabel(b, kLobbySlot), c.lobby);
      EXPECT_EQ(roomLabel(b, 5), c.files);
      s.line().takeSent();
      knownRooms(b, kKnownAll, false, false);
      // The legend under the room list has to explain the same mark that roomLabel gives, so it
      // follows the same two flags.
      std::string legend =
          c.ibmRoom && c.ibmGraphics ? "\xB9 => directory room" : "] => directory room";
      EXPECT_TRUE(has(s.line().takeSent(), legend));
    }
  });
}

}  // namespace
}  // namespace varx::test
