// A new caller over telnet to the real board made from the sample home:
// registers, sets up the terminal, writes a message, logs out, and comes
// back with the same initials and password.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "board/records.h"
#include "platform/files.h"
#include "store/password_hash.h"
#include "support/process.h"
#include "support/telnet_caller.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

// Dials until the board asks for the initials: while it starts up or rests
// between calls the line may be busy or quiet.
bool dialUntilAsked(Caller& c, int port) {
  for (int attempt = 0; attempt < 4; ++attempt)
    if (c.dial(port) && c.sees("your initials")) return true;
  return false;
}

TEST(Registration, ANewCallerRegistersWritesAndComesBack) {
  TempHome home(true);
  int port = quietPort();
  home.write("ports.vrx",
             "#COM1 tcp 127.0.0.1:" + std::to_string(port) + "\n#TELNET on\n#CONNECT_SPEED 2400\n");
  VarxProcess varx({}, home.path());
  // What the board said, when something went wrong.
  struct Report {
    VarxProcess& varx;
    ~Report() {
      if (!::testing::Test::HasFailure()) return;
      varx.signal(SIGTERM);
      varx.wait(20000);
      ADD_FAILURE() << "board output:\n" << varx.output();
    }
  } report{varx};

  {
    Caller c;
    ASSERT_TRUE(dialUntilAsked(c, port)) << varx.output();
    c.type("nc;Fresh-Start\r");
    ASSERT_TRUE(c.answers("Enter as new user? (Y/N)[N]:", "Y")) << c.all();
    ASSERT_TRUE(c.answers("Is this OK? (Y/N)[Y]:", "N")) << c.all();
    ASSERT_TRUE(c.answers("Change: ", "W")) << c.all();
    ASSERT_TRUE(c.answers("Screen width [80]:", "72\r")) << c.all();
    ASSERT_TRUE(c.answers("Change: ", "Q")) << c.all();
    ASSERT_TRUE(c.answers("your 'nym:", "New Caller\r")) << c.all();
    ASSERT_TRUE(c.seesPaging("nm: New Caller")) << c.all();
    ASSERT_TRUE(c.answers("OK? (Y/N/A)[A]:", "Y")) << c.all();
    ASSERT_TRUE(c.atRoomPrompt()) << c.all();
    c.type("E");
    ASSERT_TRUE(c.answers("Use an empty line to end.", "Hello from a new caller.\r\r")) << c.all();
    ASSERT_TRUE(c.answers("Entry command:", "S")) << c.all();
    ASSERT_TRUE(c.atRoomPrompt()) << c.all();
    c.type("T");
    ASSERT_TRUE(c.answers("(Y/N)[N]:", "Y")) << c.all();
    EXPECT_TRUE(c.seesPaging("New Caller logged out")) << c.all();
    EXPECT_TRUE(c.hungUp());
  }
  {
    Caller c;
    ASSERT_TRUE(dialUntilAsked(c, port)) << varx.output();
    c.type("NC;fresh-start\r");
    EXPECT_TRUE(c.seesPaging("Welcome back, New Caller!")) << c.all();
    EXPECT_TRUE(c.seesPaging("You were just here.")) << c.all();
    // Nothing new in the Lobby: "Last Old on New" shows the caller's own
    // message of the first call.
    EXPECT_TRUE(c.seesPaging("From New Caller")) << c.all();
    EXPECT_TRUE(c.seesPaging("Hello from a new caller.")) << c.all();
    ASSERT_TRUE(c.atRoomPrompt()) << c.all();
    c.type("TY");
    EXPECT_TRUE(c.hungUp());
  }
  varx.signal(SIGTERM);
  ASSERT_EQ(varx.wait(20000), 0) << varx.output();

  // The account on disk: the password only as its hash, the settings kept.
  RecordFile file;
  ASSERT_TRUE(file.openRead(home.file("log.dat")));
  bool found = false;
  LogRecord::Bytes bytes;
  for (int slot = 0; !found && file.readAt(slot * std::int64_t{LogRecord::kSize}, bytes); ++slot) {
    LogRecord a = LogRecord::decode(bytes);
    if (a.name.str() != "New Caller") continue;
    found = true;
    EXPECT_EQ(a.initials.str(), "nc");
    EXPECT_TRUE(checkPassword(a, "FRESH-START"));
    EXPECT_EQ(a.password.str().find("Fresh"), std::string::npos);
    EXPECT_EQ(a.width, 72);
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace varx::test
