// The input and output layers inside a whole running board. Callers connect
// once the board is up (its prompt is on the console): the modem reset of the
// start-up hangs up the line.
#include <gtest/gtest.h>

#include "support/scenario.h"

namespace varx::test {
namespace {

TEST(BoardIdle, ASilentCallerIsHungUpAtTheUnloggedTimeOut) {
  Scenario s;
  s.expectSeconds = 600;
  std::int64_t hungUpAt = -1;
  s.script()
      .expectConsole("Lobby>")
      .then([](Scenario& s) {
        s.board().settings.config.unlogTimeout = 2;
        s.board().settings.config.forceLogin = false;
      })
      .connect()
      .expect("Lobby>")
      .pause(3 * 60 * 1000)
      .then([&](Scenario& s) {
        if (!s.line().dcd) hungUpAt = s.clock().millis();
      });
  s.start();
  EXPECT_TRUE(s.ok()) << s.failure();
  EXPECT_GE(s.line().dtrDrops, 1);
  EXPECT_GE(hungUpAt, 0);
  EXPECT_FALSE(s.board().caller.flags.onLine);
}

TEST(BoardIdle, TypedKeysReachTheCommandLoopAndItsEcho) {
  Scenario s;
  s.script()
      .expectConsole("Lobby>")
      .then([](Scenario& s) { s.board().settings.config.forceLogin = false; })
      .connect()
      .expect("Lobby>")
      .send("~")
      .expect("Ansi On")
      .send("T")
      .expect("\x1b[7mConfirm? (Y/N)[N]:\x1b[0m ");
  s.start();
  EXPECT_TRUE(s.ok()) << s.failure() << "\n" << s.callerSaw();
}

}  // namespace
}  // namespace varx::test
