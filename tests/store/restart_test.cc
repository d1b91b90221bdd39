// The real binary stopped in order, killed, and started with -c.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "board/records.h"
#include "platform/files.h"
#include "support/process.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

class RestartTest : public ::testing::Test {
 protected:
  RestartTest() : home_(true) {}

  // Starts the board, asks it to stop and waits for its exit status.
  int startAndStop(const std::vector<std::string>& args = {}) {
    VarxProcess board(args, home_.path());
    if (board.wait(300) >= 0) return -1;  // give it the time to take signals
    board.signal(SIGTERM);
    return board.wait(30'000);
  }
  void writeRoom(int slot, const char* name) {
    RoomRecord room;
    room.name = name;
    room.flags.inUse = true;
    RecordFile file;
    ASSERT_TRUE(file.openUpdate(home_.file("room.dat")));
    ASSERT_TRUE(file.writeAt(slot * RoomRecord::kSize, encodeRecord(room)));
  }
  // The name room.tab holds for `slot`: what the last stop knew of it.
  std::string savedRoomName(int slot) {
    return home_.read("room.tab").substr(slot * RoomTabEntry::kSize + 5, 5);
  }
  bool waitUntilGone(const std::string& name) {
    for (int i = 0; i < 200 && home_.exists(name); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return !home_.exists(name);
  }

  TempHome home_;
};

TEST_F(RestartTest, KilledBoardRebuildsItsTablesAndDashCForcesARebuild) {
  ASSERT_EQ(startAndStop(), 0);
  ASSERT_TRUE(home_.exists("etc.tab"));

  writeRoom(5, "Games");
  ASSERT_EQ(startAndStop(), 0);
  EXPECT_NE(savedRoomName(5), "Games");  // the saved tables were trusted

  {
    VarxProcess board({}, home_.path());
    ASSERT_TRUE(waitUntilGone("etc.tab"));  // loaded: no longer current
    board.signal(SIGKILL);
    board.wait(10'000);
  }
  ASSERT_EQ(startAndStop(), 0);
  EXPECT_EQ(savedRoomName(5), "Games");  // rebuilt from room.dat

  writeRoom(6, "Chess");
  ASSERT_EQ(startAndStop({"-c"}), 0);
  EXPECT_EQ(savedRoomName(6), "Chess");
}

}  // namespace
}  // namespace varx::test
