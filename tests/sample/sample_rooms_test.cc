// The sample board ships with its room and hall files, made by the board's
// own commands: the sysop, logged in at the console, creates the guestbook's
// room and makes it a permanent application room with a description file.
// This test does it again in a fresh copy of the sample and compares the
// files with the shipped ones. After a change to the room or hall records,
// run it once with VARX_WRITE_SAMPLE=1 to write the files into home/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "board/group_lookup.h"
#include "halls/group_admin.h"
#include "halls/hall_admin.h"
#include "main/commands.h"
#include "rooms/hallways.h"
#include "support/room_tools_fixture.h"
#include "users/account_editor.h"

namespace varx::test {
namespace {

namespace fs = std::filesystem;

using SampleRooms = RoomTools;

TEST_F(SampleRooms, ShippedFilesAreWhatTheSysopsCommandsMake) {
  run(kConsole, [&](Board& b) {
    keys({"SA\n", "sampw\n"});
    dispatchCommand(b, false, 'L');
    ASSERT_TRUE(b.caller.session.sysop);
    // The sysop goes by the sample's #SYSOP name, which the files record.
    keys({"N", "Sysop\n", "Q", "Y"});
    editAccount(b, "Sam");
    ASSERT_EQ(b.caller.logBuf.name, "Sysop") << s.consoleText();

    // Lobby> is shared with Harbor, the partner board (home-partner/).
    keys({"N", "Y", "S", "\n"});
    dispatchCommand(b, false, 'A');
    ASSERT_TRUE(b.store.roomTab[kLobbySlot].flags.shared) << s.consoleText();

    // The guestbook: .E R makes the room, the aide menu's Edit room makes it
    // a permanent application room with a description file.
    keys({"R", "Guestbook\n", "Sign the board's guestbook: type .EA\n", "\n", "Y"});
    dispatchCommand(b, true, 'E');
    ASSERT_EQ(b.place.roomBuf.name, "Guestbook");
    keys({"A", "Y", "guestbk.sh\n", "F", "Y", "guestbk.des\n", "P", "Y", "S", "\n"});
    dispatchCommand(b, false, 'A');
    ASSERT_TRUE(b.store.roomTab[b.place.thisRoom].flags.application);
    ASSERT_TRUE(b.store.roomTab[b.place.thisRoom].flags.permanent);

    // Files] for downloads only, on downloads/, its files described.
    keys({"R", "Files\n", "Files to take home: .R D lists them, D downloads\n", "\n", "Y"});
    dispatchCommand(b, true, 'E');
    ASSERT_EQ(b.place.roomBuf.name, "Files");
    keys({"D", "Y", "downloads\n", "Y", "F", "Y", "files.des\n", "S", "\n"});
    dispatchCommand(b, false, 'A');
    ASSERT_TRUE(b.store.roomTab[b.place.thisRoom].flags.directory) << s.consoleText();
    ASSERT_TRUE(b.place.roomBuf.flags.downloadOnly) << s.consoleText();
    for (const auto& [file, comments] :
         {std::pair{"readme.txt", "What this room holds and how to take it home"},
          std::pair{"starter.zip", "Two short texts for a new caller, in a ZIP"}}) {
      keys({"S", std::string(file) + "\n", std::string(comments) + "\n"});
      dispatchCommand(b, true, 'A');
    }

    // Uploads] takes files only.
    keys({"R", "Uploads\n", "Send the board a file: U uploads\n", "\n", "Y"});
    dispatchCommand(b, true, 'E');
    keys({"D", "Y", "uploads\n", "N", "Y", "F", "Y", "uploads.des\n", "S", "\n"});
    dispatchCommand(b, false, 'A');
    ASSERT_TRUE(b.place.roomBuf.flags.uploadOnly) << s.consoleText();

    // The Regulars group, and the Back Porch hallway, whose window is Porch>.
    keys({"Regulars\n", "The board's regulars; the sysop adds them\n", "N", "N", "N", "Y", "N"});
    newGroup(b);
    ASSERT_GE(findGroup(b, "Regulars"), 0) << s.consoleText();
    keys({"R", "Porch\n", "The way to the Back Porch hallway: type > here\n", "\n", "Y"});
    dispatchCommand(b, true, 'E');
    ASSERT_EQ(b.place.roomBuf.name, "Porch");
    const int door = b.place.thisRoom;
    keys({"Back Porch\n", "\n", "Y"});
    newHall(b);
    // In that hallway, Clubhouse> for the Regulars only.
    keys({"H", "Back Porch\n"});
    dispatchCommand(b, true, 'E');
    keys({"L", "R", "Clubhouse\n", "Regulars\n", "N",
          "Where the regulars meet; ask the sysop to join\n", "\n", "Y"});
    dispatchCommand(b, true, 'E');
    ASSERT_EQ(b.place.roomBuf.name, "Clubhouse") << s.consoleText();
    ASSERT_TRUE(b.place.roomBuf.flags.groupOnly) << s.consoleText();
    const int porch = findHall(b, "Back Porch");
    ASSERT_GT(porch, 1);
    EXPECT_TRUE(b.store.hallTable[porch].rooms[door].window);
    EXPECT_TRUE(b.store.hallTable[kRootHallSlot].rooms[door].window);
    EXPECT_FALSE(b.store.hallTable[kRootHallSlot].rooms[kLobbySlot].window);
    EXPECT_TRUE(b.store.hallTable[porch].rooms[b.place.thisRoom].inHall);
    EXPECT_FALSE(b.store.hallTable[kRootHallSlot].rooms[b.place.thisRoom].inHall);
    std::string described = s.home().read("downloads/fileinfo.vrx");
    EXPECT_TRUE(described.find("Two short texts") != std::string::npos) << described;
    EXPECT_TRUE(described.find("Sysop") != std::string::npos) << described;
  });

  const bool write = std::getenv("VARX_WRITE_SAMPLE") != nullptr;
  for (const char* name : kSampleRoomFiles) {
    std::string made = s.home().read(name);
    fs::path shipped = fs::path(VARX_SAMPLE_HOME) / name;
    if (write) {
      fs::remove(shipped);
      fs::copy_file(fs::path(s.home().path()) / name, shipped);
      continue;
    }
    std::ifstream in(shipped, std::ios::binary);
    std::string inSample{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(made == inSample) << name << " differs from the sample's; see this test's comment";
  }
}

}  // namespace
}  // namespace varx::test
