// The eight record operations on files in a temporary home.
#include <gtest/gtest.h>

#include <functional>

#include "store/data_files.h"
#include "store_fixture.h"

namespace varx::test {
namespace {

// Runs the get and put operations for rooms, log entries, halls and groups against zero-filled
// files in a temporary home. Each test starts with the four files open for update, so records
// travel from the board's buffers and tables to disk and back. One test follows good records
// through that round trip; the other forces short transfers and checks the exit status and the
// message left in crash.vrx.
class RecordFilesTest : public StoreTest {
 protected:
  // Empty record files: 250 rooms, three log slots, whole hall and group
  // tables.
  void SetUp() override {
    newBoard();
    board().settings.config.maxLogTab = 3;
    home().write("room.dat", std::string(kMaxRooms * RoomRecord::kSize, '\0'));
    home().write("log.dat", std::string(3 * LogRecord::kSize, '\0'));
    home().write("hall.dat", std::string(kMaxHalls * HallRecord::kSize, '\0'));
    home().write("grp.dat", std::string(kMaxGroups * GroupRecord::kSize, '\0'));
    openAll(true);
  }
  void openAll(bool forUpdate) {
    for (DataFileId id : {kGroupFile, kHallFile, kLogFile, kRoomFile}) {
      RecordFile& file = dataFile(board(), id);
      std::string path = home().file(dataFileName(id));
      // A failed ASSERT returns from openAll only, so the caller carries on with files that may
      // not be open.
      ASSERT_TRUE(forUpdate ? file.openUpdate(path) : file.openRead(path));
    }
  }
};

TEST_F(RecordFilesTest, RecordsGoToTheirSlotsAndComeBack) {
  Board& b = board();
  b.place.roomBuf.name = "Games";
  b.place.roomBuf.gen = 9;
  b.place.roomBuf.flags.inUse = true;
  putRoom(b, 249);
  // The buffer is cleared so that the name checked below can only have come from the file.
  b.place.roomBuf = RoomRecord{};
  getRoom(b, 249);
  EXPECT_EQ(b.place.roomBuf.name, "Games");
  EXPECT_EQ(b.place.thisRoom, 249);
  // Byte 0 is gen 9, byte 1 the flags with inUse as bit 0, byte 2 the second flags byte, and the
  // name starts at offset 3.
  EXPECT_EQ(bytesOf("room.dat").substr(249 * RoomRecord::kSize, 9),
            std::string("\x09\x01\x00Games\0", 9));

  noteRoom(b, 249);
  EXPECT_EQ(b.store.roomTab[249].name, "Games");
  EXPECT_EQ(b.store.roomTab[249].gen, 9);
  EXPECT_TRUE(b.store.roomTab[249].flags.inUse);

  LogRecord account;
  account.name = "Ann";
  putLog(b, account, 2);
  getLog(b, b.caller.logScratch, 2);
  EXPECT_EQ(b.caller.logScratch.name, "Ann");
  EXPECT_EQ(b.caller.thisLog, 0);  // only the current user's buffer moves the slot
  getLog(b, b.caller.logBuf, 2);
  EXPECT_EQ(b.caller.thisLog, 2);

  b.store.hallTable[63].name = "Last";
  b.store.groupTable[63].name = "Last";
  putHall(b);
  putGroup(b);
  b.store.hallTable[63] = HallRecord{};
  b.store.groupTable[63] = GroupRecord{};
  getHall(b);
  getGroup(b);
  EXPECT_EQ(b.store.hallTable[63].name, "Last");
  EXPECT_EQ(b.store.groupTable[63].name, "Last");
  // Slot 63 is the last of 64, so the sizes stay at 64 * 548 and 64 * 114 bytes.
  EXPECT_EQ(sizeOf("hall.dat"), 35'072);
  EXPECT_EQ(sizeOf("grp.dat"), 7'296);
}

// A short read or write ends the board through the crash exit with the
// operation's message.
TEST_F(RecordFilesTest, ShortTransfersAreFatalWithTheirMessages) {
  struct Case {
    const char* message;
    std::function<void()> run;
  } cases[] = {
      {"getRoom(): read failed error or EOF!", [this] { getRoom(board(), kMaxRooms); }},
      {"putRoom() crash! 0 returned.", [this] { putRoom(board(), kMaxRooms); }},
      {"getLog-read fail EOF detected!",
       [this] { getLog(board(), board().caller.logBuf, 3); }},  // one past the end
      {"putLog-write fail", [this] { putLog(board(), board().caller.logBuf, -1); }},
      {"getHall-read fail EOF detected!",
       [this] {
         home().write("hall.dat", "short");
         getHall(board());
       }},
      {"putHall-write fail",
       [this] {
         // Reopened for reading only, so the write fails whatever the file holds.
         openAll(false);
         putHall(board());
       }},
      {"getGroup-read fail EOF detected!",
       [this] {
         home().write("grp.dat", "short");
         getGroup(board());
       }},
      {"putGroup-write fail",
       [this] {
         openAll(false);
         putGroup(board());
       }},
  };
  for (const Case& c : cases) {
    // The death test runs the case in a child process. Reopened files and changed buffers vanish
    // with it, but changes on disk stay, which is how crash.vrx can be read here and why hall.dat
    // and grp.dat remain short for the later cases.
    EXPECT_EXIT(c.run(), ::testing::ExitedWithCode(1), "") << c.message;
    EXPECT_EQ(home().read("crash.vrx"), c.message);
  }
  // Nothing was written past the last record.
  EXPECT_EQ(sizeOf("room.dat"), 58'500);
  EXPECT_EQ(sizeOf("log.dat"), 3 * 1'099);
}

}  // namespace
}  // namespace varx::test
