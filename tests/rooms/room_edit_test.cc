// The room-edit menu: who may change what, hiding and groups, Save and
// Quit, and the path the sysop takes at the console to make an application
// room.
#include <gtest/gtest.h>

#include <string>

#include "main/commands.h"
#include "rooms/room_info.h"
#include "support/room_tools_fixture.h"

namespace varx::test {
namespace {

using RoomEditing = RoomTools;

TEST_F(RoomEditing, TheSysopAtTheConsoleMakesAnApplicationRoom) {
  run(kConsole, [&](Board& b) {
    // Login, then Enter Room in its dot form, as typed at the console.
    keys({"SA\n", "sampw\n"});
    dispatchCommand(b, false, 'L');
    ASSERT_TRUE(b.caller.flags.loggedIn);
    ASSERT_TRUE(b.caller.session.sysop);
    // After R come the same answers createRoom() takes: the name, the info line, Return for a
    // public room and Y to install it.
    keys({"R", "Guest Book\n", "Sign our guest book\n", "\n", "Y"});
    dispatchCommand(b, true, 'E');
    ASSERT_EQ(b.place.roomBuf.name, "Guest Book");
    int slot = b.place.thisRoom;
    // The new room's slot is read back instead of assumed. kDumpSlot is the last of the four fixed
    // rooms, so a higher slot means an ordinary room was made.
    ASSERT_GT(slot, kDumpSlot);

    // S asks whether to save, and Return accepts. Answering N there drops the edit, as the next
    // test shows.
    keys({"A", "Y", "guestbk.sh\n", "S", "\n"});
    EXPECT_EQ(editRoom(b), 1);
    RoomRecord stored = storedRoom(slot);
    EXPECT_TRUE(stored.flags.application);
    EXPECT_EQ(stored.applic, "guestbk.sh");
    EXPECT_EQ(stored.infoLine, "Sign our guest book");
    // A room's flags live both in its stored record and in the room table, and a save has to bring
    // the two into line.
    EXPECT_TRUE(b.store.roomTab[slot].flags.application);
    // The log line carries the old and the new name even when the name stayed the same and only
    // other settings changed.
    EXPECT_TRUE(has(trapLog(), "Room 'Guest Book' changed to 'Guest Book' by Sam")) << trapLog();
    EXPECT_TRUE(has(lastNotice().text, ", application")) << lastNotice().text;
    EXPECT_TRUE(has(lastNotice().text, "Application is guestbk.sh")) << lastNotice().text;
  });
}

TEST_F(RoomEditing, SaveWritesAndNotesTheChangeQuitForgetsIt) {
  run(kRemote, [&](Board& b) {
    makeRoom(b, {5, "Forum"});
    loginAs("Alice");
    getRoom(b, 5);
    keys({"C", "Agora\n", "I", "Talk of the town\n", "Q"});
    EXPECT_EQ(editRoom(b), 0);
    EXPECT_EQ(storedRoom(5).name, "Forum");
    // putRoom() writes whatever the room buffer holds, so a buffer left at "Agora" after Q could
    // reach the file with a later write. That is why the buffer is checked as well as the record
    // and the table.
    EXPECT_EQ(b.place.roomBuf.name, "Forum");
    EXPECT_EQ(b.store.roomTab[5].name, "Forum");

    // There is no getRoom() before this second edit; it starts from the buffer that Q put back.
    keys({"C", "Agora\n", "I", "Talk of the town\n", "S", "\n"});
    EXPECT_EQ(editRoom(b), 1);
    RoomRecord stored = storedRoom(5);
    EXPECT_EQ(stored.name, "Agora");
    EXPECT_EQ(stored.infoLine, "Talk of the town");
    EXPECT_EQ(b.store.roomTab[5].name, "Agora");
    EXPECT_TRUE(has(trapLog(), "Room 'Forum' changed to 'Agora' by Alice"));
    // The notice is the log line followed by the description of the room as saved. The whole text
    // is compared, including the space before the first line break.
    EXPECT_EQ(lastNotice().text,
              "Room 'Forum' changed to 'Agora' by Alice \n"
              " Room Agora\n Room Info-line is: Talk of the town");

    // No to "Save changes" forgets them too.
    keys({"I", "\n", "S", "N"});
    EXPECT_EQ(editRoom(b), 0);
    EXPECT_EQ(storedRoom(5).infoLine, "Talk of the town");
  });
}

TEST_F(RoomEditing, ACallerWhoHangsUpLosesTheChanges) {
  // The line drops once the queued keys are used up, which leaves the editor waiting at its menu
  // with a changed info line. The flag has to be set before run() starts the session.
  hangUpAtEnd = true;
  run(kRemote, [&](Board& b) {
    makeRoom(b, {5, "Forum"});
    loginAs("Alice");
    getRoom(b, 5);
    keys({"I", "Unsaved words\n"});
    EXPECT_EQ(editRoom(b), 0);
    // Together these two flags tell a lost line from a session that was asked to end.
    EXPECT_EQ(b.caller.flags.exitRequest, 0) << "left because the carrier went";
    EXPECT_TRUE(b.caller.flags.carrierLost);
    EXPECT_TRUE(b.place.roomBuf.infoLine.empty());
    EXPECT_TRUE(storedRoom(5).infoLine.empty());
  });
}

TEST_F(RoomEditing, ANameTakenInAnyLetterCaseIsRefused) {
  run(kRemote, [&](Board& b) {
    makeRoom(b, {5, "Forum"});
    makeRoom(b, {6, "Cellar"});
    loginAs("Alice");
    getRoom(b, 5);
    // Three tries at the name: "CELLAR" clashes with room 6 and returns to the menu, an empty name
    // changes nothing, and "FORUM" matches only the room being edited, so S can save it.
    keys({"C", "CELLAR\n", "C", "\n", "C", "FORUM\n", "S", "\n"});
    EXPECT_EQ(editRoom(b), 1);
    EXPECT_TRUE(has(sent(), "A \"CELLAR\" room already exists."));
    // Its own name in other letters is no clash.
    EXPECT_EQ(storedRoom(5).name, "FORUM");
  });
}

TEST_F(RoomEditing, WhatAnAideMayNotChange) {
  struct Case {
    // Slot 5 is an ordinary room, where the refusal depends on the user's rights or on the room
    // not being group only. The fixed rooms have refusals of their own for the same keys.
    int room;
    const char* key;
    const char* refusal;
  } cases[] = {
      {5, "A", "Must be Sysop at console to enter application."},
      {5, "D", "Must be Sysop to make directories."},
      {5, "F", "Must be Sysop and have Room descriptions configured."},
      {5, "M", "Must be Sysop to make Moderated rooms."},
      {5, "N", "Must be Sysop to make Shared rooms."},
      {5, "Y", "Must be Sysop to make Anonymous rooms."},
      {5, "R", "Must be a group only room to be Read only."},
      {5, "X", "X ?"},
      {kLobbySlot, "G", "Lobby> can never be group only"},
      {kLobbySlot, "H", "Must be Sysop to make Lobby>, Mail> or Aide) hidden."},
      {kMailSlot, "G", "Must be Sysop to change group for Mail> or Aide)"},
      {kAideSlot, "H", "Must be Sysop to make Lobby>, Mail> or Aide) hidden."},
      {kDumpSlot, "P", "Lobby> Mail> Aide) or Dump> always Permanent."},
  };
  run(kRemote, [&](Board& b) {
    makeRoom(b, {5, "Forum"});
    loginAs("Alice");
    for (const Case& c : cases) {
      getRoom(b, c.room);
      RoomRecord before = b.place.roomBuf;
      // Q directly after the key also proves that the refusal comes without a question: a prompt
      // would take Q as its answer and the editor would not leave here.
      keys({c.key, "Q"});
      editRoom(b);
      std::string saw = sent();
      EXPECT_TRUE(has(saw, c.refusal)) << c.key << " in room " << c.room << "\n" << saw;
      // Comparing the encoded records covers all the stored fields at once, so a refused key that
      // changed some other flag would show up too.
      EXPECT_EQ(encodeRecord(storedRoom(c.room)), encodeRecord(before)) << c.key;
    }
    // Even the sysop needs the console for an application.
    loginAs("Sam");
    getRoom(b, 5);
    keys({"A", "Q"});
    editRoom(b);
    EXPECT_TRUE(has(sent(), "Must be Sysop at console to enter application."));
  });
}

TEST_F(RoomEditing, HidingAPublicRoomMakesEverybodyElseForgetIt) {
  run(kRemote, [&](Board& b) {
    makeRoom(b, {5, "Club"});
    // An account knows a room while the gen in its own entry equals the room's gen. Hiding the
    // room raises the room's gen, so the entries of other users stop matching, while the editor's
    // own entry is brought up to the new value.
    std::uint8_t gen = b.store.roomTab[5].gen;
    loginAs("Alice");
    getRoom(b, 5);
    // Quit after hiding: nothing changes, and Alice still knows the room.
    keys({"H", "Y", "Q"});
    EXPECT_EQ(editRoom(b), 0);
    EXPECT_EQ(b.store.roomTab[5].gen, gen);
    EXPECT_TRUE(knowsRoom(b, 5));

    keys({"H", "Y", "S", "\n"});
    EXPECT_EQ(editRoom(b), 1);
    EXPECT_EQ(b.store.roomTab[5].gen, nextGen(gen));
    EXPECT_FALSE(b.store.roomTab[5].flags.publicRoom);
    EXPECT_TRUE(knowsRoom(b, 5)) << "the editor keeps the room";
    // knowsRoom() answers for the account that is logged in, so Bob has to log in before each
    // check on him.
    loginAs("Bob");
    EXPECT_FALSE(knowsRoom(b, 5));

    // Public again: the gen stays, and everybody learns the room again.
    loginAs("Alice");
    getRoom(b, 5);
    keys({"H", "N", "S", "\n"});
    EXPECT_EQ(editRoom(b), 1);
    EXPECT_EQ(b.store.roomTab[5].gen, nextGen(gen));
    loginAs("Bob");
    EXPECT_TRUE(knowsRoom(b, 5));
  });
}

TEST_F(RoomEditing, ARoomWithoutAGroupIsNeitherReadOnlyNorDownloadOnly) {
  run(kRemote, [&](Board& b) {
    makeRoom(b, {5, "Members"});
    // The flags are set directly in the record, so the test starts from a group room that is read
    // only and download only without going through the editor's own checks.
    setRoom(b, 5, [&](RoomRecord& r) {
      r.flags.groupOnly = r.flags.readOnly = true;
      r.flags.directory = r.flags.permanent = r.flags.downloadOnly = true;
      r.dirPath = "rooms";
      r.groupNumber = kReservedGroupSlot;
      r.groupGen = b.store.groupTable[kReservedGroupSlot].gen;
    });
    loginAs("Sam");
    getRoom(b, 5);
    // An empty group name takes the group away and is not treated as a failed search, hence no "No
    // such group." below. Read only and download only go with the group, but the directory stays.
    keys({"G", "Y", "\n", "S", "\n"});
    EXPECT_EQ(editRoom(b), 1);
    EXPECT_FALSE(has(sent(), "No such group."));
    RoomFlags f = storedRoom(5).flags;
    EXPECT_FALSE(f.groupOnly || f.readOnly || f.downloadOnly);
    EXPECT_TRUE(f.directory);

    // A group is found by its exact name only.
    keys({"G", "Y", "RESERVED_2\n", "R", "Y", "S", "\n"});
    EXPECT_EQ(editRoom(b), 1);
    RoomRecord stored = storedRoom(5);
    EXPECT_TRUE(stored.flags.groupOnly && stored.flags.readOnly);
    EXPECT_EQ(stored.groupNumber, kReservedGroupSlot);
    EXPECT_EQ(stored.groupGen, b.store.groupTable[kReservedGroupSlot].gen);
    // When a room is created, the shortened name "reserv" is accepted for this group; here
    // "reserved" is not. The failed search also costs the room the group it had, and read only
    // with it.
    keys({"G", "Y", "reserved\n", "S", "\n"});
    EXPECT_EQ(editRoom(b), 1);
    EXPECT_TRUE(has(sent(), "No such group."));
    EXPECT_FALSE(storedRoom(5).flags.groupOnly || storedRoom(5).flags.readOnly);
  });
}

TEST_F(RoomEditing, PermanentIsSetWithoutAQuestionInADirectoryRoom) {
  run(kRemote, [&](Board& b) {
    makeRoom(b, {5, "Files"});
    makeRoom(b, {6, "Chat"});
    // A directory room that is not permanent is set up by hand, since making the directory through
    // the editor sets both flags.
    setRoom(b, 5, [](RoomRecord& r) {
      r.flags.directory = true;
      r.dirPath = "rooms";
    });
    loginAs("Alice");
    getRoom(b, 5);
    // S follows P at once. If the editor asked about Permanent here, it would take S as the
    // answer.
    keys({"P", "S", "\n"});
    EXPECT_EQ(editRoom(b), 1);
    std::string saw = sent();
    EXPECT_TRUE(has(saw, "Directory rooms are automatically Permanent.")) << saw;
    EXPECT_FALSE(has(saw, "Permanent?")) << saw;
    EXPECT_TRUE(storedRoom(5).flags.permanent);

    getRoom(b, 6);
    // The prompt defaults to N, so an ordinary room needs an explicit Y.
    keys({"P", "Y", "S", "\n"});
    EXPECT_EQ(editRoom(b), 1);
    EXPECT_TRUE(has(sent(), "Permanent? (Y/N)[N]:"));
    EXPECT_TRUE(storedRoom(6).flags.permanent);
  });
}

TEST_F(RoomEditing, TheSysopsFlagsAndFiles) {
  run(kConsole, [&](Board& b) {
    makeRoom(b, {5, "Forum"});
    loginAs("Sam");
    getRoom(b, 5);
    // Y and N serve both as menu keys and as answers. The pairs are M with Y for moderated, N with
    // Y for shared, Y with Y for anonymous, and then F with Y and a file name.
    keys({"M", "Y", "N", "Y", "Y", "Y", "F", "Y", "forum.des\n", "S", "\n"});
    EXPECT_EQ(editRoom(b), 1);
    RoomRecord stored = storedRoom(5);
    EXPECT_TRUE(stored.flags.moderated && stored.flags.shared && stored.flags.anonymous);
    EXPECT_EQ(stored.descFile, "forum.des");
    // The room has no info line, and the text leaves that row out instead of showing an empty one.
    std::string info = roomInfoText(b);
    EXPECT_EQ(info,
              " Room Forum, moderated, anonymous, networked/shared\n"
              " Room description file is forum.des");

    // An application can be taken away again.
    keys({"A", "Y", "door.sh\n", "F", "N", "S", "\n"});
    editRoom(b);
    keys({"A", "N", "S", "\n"});
    editRoom(b);
    stored = storedRoom(5);
    EXPECT_FALSE(stored.flags.application);
    // Clearing the flag is not enough: the program name has to go too, or the record would still
    // name an application the room no longer has.
    EXPECT_TRUE(stored.applic.empty());
    EXPECT_TRUE(stored.descFile.empty());
  });
}

}  // namespace
}  // namespace varx::test
