// Start-up, the command loop and close-down of a whole board.
#include <gtest/gtest.h>

#include "main/startup.h"
#include "support/scenario.h"

namespace varx::test {
namespace {

TEST(Startup, AClockBeforeJune1991StopsAtOnce) {
  Scenario s;
  s.clock().setNow(315532800);  // 1 January 1980
  EXPECT_EQ(s.start(), 1);
  EXPECT_NE(s.consoleText().find("Please set your time and date!"), std::string::npos);
  EXPECT_FALSE(s.home().exists("etc.tab"));  // nothing was configured
}

TEST(Startup, EventsOnlyShowsTheWelcomeAndEndsWithoutCommandLoop) {
  Scenario s;
  s.board().settings.commandLine.eventsOnly = true;
  EXPECT_EQ(s.start(), 0);
  EXPECT_EQ(s.board().caller.session.screenLines, 23);  // the welcome's last step ran
}

TEST(Startup, ExitStatusIsExitRequestLessOne) {
  for (int request : {1, 4}) {
    Scenario s;
    s.script().then([request](Scenario& s) { s.board().caller.flags.exitRequest = request; });
    EXPECT_EQ(s.start(), request - 1);
  }
}

TEST(Startup, AltXAtTheConsoleEndsTheBoard) {
  Scenario s;
  bool stopped = false;
  s.script()
      .expectConsole("Lobby>")
      .then([](Scenario& s) {
        s.consoleKeys().pushKey(PcKey{0, scan::altLetter('X')});
      })
      .pause(10)
      .then([&](Scenario& s) {
        stopped = s.board().caller.flags.exitRequest == 1;
        s.line().dcd = true;  // a call now would find the board gone
      });
  EXPECT_EQ(s.start(), 0);
  EXPECT_TRUE(stopped);
}

// The up time of Read Status counts from the end of the start-up: the
// configuration of a fresh home and the modem's resets are not in it.
TEST(Startup, TheUpTimeStartsOnceTheBoardIsUp) {
  Scenario s;
  std::time_t started = s.clock().now();
  s.run([&](Board& b) {
    ASSERT_GE(b.devices.clock.now() - started, 5);  // the pause, the build, two resets
    EXPECT_EQ(b.startTime, b.devices.clock.now());
  });
}

TEST(Startup, FixedSpeedIsSetOnThePortAfterConfiguration) {
  Scenario s;
  s.board().settings.commandLine.fixedSpeed = 0;  // -b 300
  s.script().expectConsole("Lobby>");
  s.start();
  EXPECT_EQ(s.board().settings.config.initBaud, 0);
  EXPECT_EQ(s.line().speed, 300);
}

}  // namespace
}  // namespace varx::test

namespace varx::test {
namespace {

TEST(Startup, ShellModeEndsAfterFourFailedForcedLogins) {
  Scenario s;
  s.board().settings.commandLine.shellMode = true;
  s.line().dcd = true;  // the calling system hands over a connected caller
  s.line().hangUpOnDtrDrop = false;
  s.script().expect("initials");
  for (int i = 0; i < 4; ++i) s.script().send("zz;nobody\r");
  EXPECT_EQ(s.start(), 0);
  EXPECT_TRUE(s.ok()) << s.failure() << s.callerSaw();
  EXPECT_EQ(s.board().caller.flags.loggedIn, 0);
  EXPECT_EQ(s.line().dtrDrops, 0);  // a shell never drops DTR
}

}  // namespace
}  // namespace varx::test
