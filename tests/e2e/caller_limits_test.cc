// Limits per caller's address over the real TCP modem: failed logins
// refuse the address for a while, before the board sees the next call,
// and the trap log says so (never with the password).
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/process.h"
#include "support/telnet_caller.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

bool trapShows(const TempHome& home, const std::string& text) {
  for (std::int64_t end = steadyMillis() + 15000; steadyMillis() < end; ::poll(nullptr, 0, 100))
    if (home.read("trap.log").find(text) != std::string::npos) return true;
  return false;
}

TEST(CallerLimits, FailedLoginsRefuseTheAddressBeforeItRings) {
  TempHome home(true);
  int port = quietPort();
  home.write("ports.vrx",
             "#LIMIT_LOCAL on\n#FAILED_LOGINS 2\n#REFUSE_MINUTES 1\n#COM1 tcp 127.0.0.1:" +
                 std::to_string(port) + "\n");
  home.setKeyword("#FORCELOGIN", "1");
  VarxProcess varx({}, home.path());
  Caller guesser;
  ASSERT_TRUE(guesser.dial(port));
  for (const char* guess : {"zq;guess-one\r", "zq;guess-two\r"}) {
    ASSERT_TRUE(guesser.answers("your initials:", guess)) << guesser.all();
    ASSERT_TRUE(guesser.answers("Enter as new user?", "N")) << guesser.all();
  }
  guesser.hangUp();

  Caller next;
  ASSERT_TRUE(next.dial(port));
  EXPECT_TRUE(next.hungUp());
  EXPECT_NE(next.all().find("takes no calls from your address"), std::string::npos) << next.all();
  EXPECT_EQ(next.all().find("Welcome"), std::string::npos) << next.all();
  EXPECT_TRUE(trapShows(home, "Call refused from 127.0.0.1 (after failed logins)"))
      << home.read("trap.log");
  std::string trap = home.read("trap.log");
  std::size_t first = trap.find("Login failed from 127.0.0.1");
  ASSERT_NE(first, std::string::npos) << trap;
  EXPECT_NE(trap.find("Login failed from 127.0.0.1", first + 1), std::string::npos) << trap;
  EXPECT_EQ(trap.find("guess"), std::string::npos) << trap;
  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(30000), 0) << varx.output();
}

}  // namespace
}  // namespace varx::test
