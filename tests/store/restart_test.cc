// The real binary stopped in order, killed, and started with -c.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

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
  // config.vrx is read only when the board configures itself: the node
  // name that the last stop saved in etc.tab says whether it did.
  void nameNode(const char* name) { home_.setKeyword("#NODENAME", name); }
  std::string savedNodeName() { return home_.read("etc.tab").substr(62, 31).c_str(); }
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

  nameNode("Games");
  ASSERT_EQ(startAndStop(), 0);
  EXPECT_NE(savedNodeName(), "Games");  // the saved tables were trusted

  {
    VarxProcess board({}, home_.path());
    ASSERT_TRUE(waitUntilGone("etc.tab"));  // loaded: no longer current
    board.signal(SIGKILL);
    board.wait(10'000);
  }
  ASSERT_EQ(startAndStop(), 0);
  EXPECT_EQ(savedNodeName(), "Games");  // configured again

  nameNode("Chess");
  ASSERT_EQ(startAndStop({"-c"}), 0);
  EXPECT_EQ(savedNodeName(), "Chess");
}

}  // namespace
}  // namespace varx::test
