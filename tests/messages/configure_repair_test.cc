// The configuration's repairs that need messages: a lost room.dat gets back
// the rooms that messages name, a lost hall.dat puts them in Maintenance.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/board.h"
#include "main/configuration.h"
#include "messages/message_base.h"
#include "store/configure.h"
#include "store/data_files.h"
#include "store/record_files.h"
#include "support/scenario.h"

namespace varx::test {
namespace {

class ConfigureRepair : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!s.home().exists("config.vrx")) s.home().write("config.vrx", "#ALLDONE\n");
    configureSystem(b);
    openDataFiles(b);
  }
  void reconfigure() {
    closeDataFiles(b);
    configureSystem(b);
    openDataFiles(b);
  }
  void makeRoom(int slot, const char* name) {
    b.place.roomBuf = RoomRecord{};
    b.place.roomBuf.name = name;
    b.place.roomBuf.flags.inUse = true;
    b.place.roomBuf.flags.permanent = true;  // must not come back: repaired rooms are not permanent
    b.place.roomBuf.descFile = "games.txt";
    putRoom(b, slot);
    noteRoom(b, slot);
  }
  void post(int room, const char* text) {
    b.messages.msgBuf.clear();
    b.messages.msgBuf.room = static_cast<std::uint8_t>(room);
    b.messages.msgBuf.text = text;
    writeMessage(b, b.messages.msgBuf);
  }

  Scenario s{true};
  Board& b = s.board();
};

TEST_F(ConfigureRepair, LostRoomFileIsRebuiltFromMessages) {
  makeRoom(17, "Games");
  makeRoom(30, "Empty");
  post(17, "a game");
  post(0, "in the lobby");
  std::filesystem::remove(s.home().file("room.dat"));
  reconfigure();

  getRoom(b, 17);
  EXPECT_EQ(b.place.roomBuf.name, "Games");
  EXPECT_TRUE(b.place.roomBuf.flags.inUse);
  EXPECT_TRUE(b.place.roomBuf.flags.publicRoom);
  EXPECT_FALSE(b.place.roomBuf.flags.permanent);
  EXPECT_TRUE(b.place.roomBuf.descFile.empty());
  EXPECT_EQ(b.store.roomTab[17].name, "Games");
  getRoom(b, 30);  // no message names it
  EXPECT_FALSE(b.place.roomBuf.flags.inUse);
  getRoom(b, 0);
  EXPECT_EQ(b.place.roomBuf.name, "Lobby");
  EXPECT_TRUE(b.place.roomBuf.flags.permanent);
}

TEST_F(ConfigureRepair, LostHallFilePutsRoomsInMaintenance) {
  makeRoom(17, "Games");
  post(17, "a game");
  std::uint32_t newest = b.settings.config.newestMessage;
  std::filesystem::remove(s.home().file("hall.dat"));
  reconfigure();

  EXPECT_TRUE(b.store.hallTable[kMaintenanceHallSlot].rooms[17].inHall);
  EXPECT_FALSE(b.store.hallTable[kRootHallSlot].rooms[17].inHall);
  // The ring itself is kept and indexed again.
  EXPECT_EQ(b.settings.config.newestMessage, newest);
}

}  // namespace
}  // namespace varx::test
