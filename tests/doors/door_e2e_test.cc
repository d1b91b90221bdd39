// The sample board's doors over telnet. The guestbook: a caller goes to its
// room, runs the door with Enter Application, signs, and is back at the room
// prompt with the entry posted; a caller who hangs up inside the door ends
// it and the board answers the next call. The greeter: an #EXTERNAL command
// whose door reads only DOOR32.SYS.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/accounts_fixture.h"
#include "support/process.h"
#include "support/scenario.h"
#include "support/telnet_caller.h"

namespace varx::test {
namespace {

namespace fs = std::filesystem;

class DoorE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    s.home().addSampleRooms();
    s.run([this](Board& b) {
      int slot = addAccount(b, {"Dee Walker", "dw", "deepass"});
      b.caller.logScratch.balance = balance;
      putLog(b, b.caller.logScratch, slot);
    });
    port = quietPort();
    s.home().write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) +
                                    "\n#TELNET on\n#CONNECT_SPEED 9600\n");
  }

  // Dials, logs in and goes to the guestbook's room.
  void intoGuestbook(Caller& c) {
    ASSERT_TRUE(c.logsIn(port, "dw;deepass")) << c.all();
    ASSERT_TRUE(c.atRoomPrompt()) << c.all();
    ASSERT_TRUE(c.goesTo("Guestbook", "Guestbook> ")) << c.all();
  }
  // Enter Application from the room prompt, up to the door's question.
  void runDoor(Caller& c) {
    c.type(".");
    c.type("E");
    c.type("A");
    ASSERT_TRUE(c.sees("Sign the book")) << c.all();
  }
  // How many processes still work in the sample's application directory.
  int doorsRunning() {
    std::error_code error;
    fs::path apps = fs::canonical(s.home().path() + "/apps", error);
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
      std::error_code gone;
      if (fs::read_symlink(entry.path() / "cwd", gone) == apps) ++count;
    }
    return count;
  }
  std::string guestbook() {
    std::ifstream in(s.home().path() + "/apps/guestbook.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  Scenario s;
  int port = 0;
  float balance = 0;
};

TEST_F(DoorE2e, CallerSignsTheGuestbookAndHangsUpInsideIt) {
  VarxProcess varx({}, s.home().path());

  {
    Caller dee;
    intoGuestbook(dee);
    runDoor(dee);
    EXPECT_NE(dee.all().find("Hello, Dee. The latest entries:"), std::string::npos);
    dee.type("Greetings from the test\r");
    ASSERT_TRUE(dee.sees("Thank you for signing, Dee!")) << dee.all();
    ASSERT_TRUE(dee.sees("Guestbook> ")) << dee.all();
    // The entry is a message of the room now.
    dee.type("R");
    ASSERT_TRUE(dee.seesPaging("Signed the guestbook:")) << dee.all();
    ASSERT_TRUE(dee.sees("Greetings from the test")) << dee.all();
    ASSERT_TRUE(dee.seesPaging("Guestbook> ")) << dee.all();

    // Again, and the caller goes away at the door's question.
    runDoor(dee);
  }
  EXPECT_EQ(guestbook(), "Dee Walker: Greetings from the test\n");

  // The board has ended the door and answers the next call.
  Caller next;
  intoGuestbook(next);
  EXPECT_EQ(doorsRunning(), 0);
  EXPECT_EQ(guestbook(), "Dee Walker: Greetings from the test\n");
  EXPECT_TRUE(next.logsOut()) << next.all();

  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(kWaitMs), 0);
}

// Accounting on, with no free hours and no daily credit: the caller's 42.5
// minutes are what the drop files tell.
class GreeterE2e : public DoorE2e {
 protected:
  void SetUp() override {
    s.home().setKeyword("#ACCOUNTING", "1");
    s.home().write("grpdata.vrx",
                   "#GROUP Null\n#DAYS Any\n#HOURS Any\n#DAY_INC 0\n#MAX_BAL 120\n"
                   "#DL_MULT -1.0\n#UL_MULT 1.0\n#PRIORITY 0\n");
    balance = 42.5f;
    DoorE2e::SetUp();
  }
};

TEST_F(GreeterE2e, GreetsTheCallerByNameWithTheTimeLeftAndLeavesNoFiles) {
  VarxProcess varx({}, s.home().path());
  Caller dee;
  ASSERT_TRUE(dee.logsIn(port, "dw;deepass")) << dee.all();
  ASSERT_TRUE(dee.atRoomPrompt()) << dee.all();
  dee.type("Y");
  ASSERT_TRUE(dee.sees("Hello, Dee Walker. You have 42 minutes left.")) << dee.all();
  ASSERT_TRUE(dee.seesPaging("Lobby> ")) << dee.all();
  for (const char* name : {"DOOR.SYS", "DOOR32.SYS", "DORINFO1.DEF", "CHAIN.TXT"})
    EXPECT_FALSE(s.home().exists(std::string("apps/") + name)) << name;
  EXPECT_TRUE(dee.logsOut()) << dee.all();
  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(kWaitMs), 0);
}

}  // namespace
}  // namespace varx::test
