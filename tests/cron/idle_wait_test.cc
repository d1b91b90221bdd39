// Events run by a whole board: from the idle wait at the command prompt, at
// the sysop's request, and never while a caller is on.
#include <string>
#include <vector>

#include "cron_fixture.h"
#include "platform/console.h"
#include "platform/terminal_keys.h"

namespace varx::test {
namespace {

// The idle board sleeps until the next event is due: apart from the status
// clock's whole minutes it wakes only then, to the second, and with no event
// to come it wakes for nothing else, #IDLE_WAIT included.
TEST(IdleWait, TheIdleBoardSleepsUntilTheNextEvent) {
  struct Case {
    const char* events;
    long dueIn;  // seconds after the prompt; -1 for no event
    int status;
  } cases[] = {
      {"#DO EXIT 3\n#HOURS Any\n#DAYS Any\n#RETRY_TIME 10\n", 437, 3},
      {"#DO EXIT 3\n#HOURS Any\n", -1, 0},
  };
  for (const Case& c : cases) {
    CronScenario fresh;
    Scenario& s = fresh.s;
    s.clock().setNow(at(1, 10, 0, 0));
    fresh.events(c.events);
    std::time_t dueAt = 0, exitAt = 0;
    bool watching = false;
    std::vector<std::time_t> wakes;
    s.script().expectConsole("Lobby>").then([&](Scenario& s) {
      // Tried before, so that it falls due inside a minute.
      dueAt = s.clock().now() + c.dueIn;
      s.board().settings.cron.events[0].lastTried = static_cast<std::uint32_t>(dueAt - 600);
      watching = true;
    });
    s.script().pause(40 * 60 * 1000);
    // Each wait begins when the board has done what woke it.
    s.clock().onWait = [&, step = s.clock().onWait] {
      if (watching && exitAt == 0) {
        if (s.board().caller.flags.exitRequest)
          exitAt = s.clock().now();
        else
          wakes.push_back(s.clock().now());
      }
      step();
    };
    EXPECT_EQ(s.start(), c.status);
    ASSERT_GT(wakes.size(), 5u);
    for (std::time_t wake : wakes) EXPECT_EQ(wake % 60, 0) << wake - dueAt;
    if (c.dueIn >= 0) {
      ASSERT_NE(dueAt % 60, 0);  // else the status clock would wake it anyway
      EXPECT_EQ(exitAt, dueAt);
      EXPECT_EQ(s.board().settings.cron.events[0].lastDone, static_cast<std::uint32_t>(dueAt));
    } else {
      EXPECT_GE(wakes.back(), at(1, 10, 39));
    }
  }
}

// An event allowed 3:00 to 3:14 only: the board idle since 2:50 runs it at
// 3:00; a caller on line until after 3:00 delays it to #IDLE_WAIT (5)
// minutes after the call, or, when that is past 3:14, to the next day.
TEST(IdleWait, EventsWaitForTheCallerAndMayBeMissed) {
  struct Case {
    long callerFor;  // seconds after 2:50; 0 for no caller
    bool sameDay;
  } cases[] = {{0, true}, {15 * 60, true}, {22 * 60, false}};
  for (const Case& c : cases) {
    CronScenario fresh;
    Scenario& s = fresh.s;
    s.home().setKeyword("#UNLOGTIMEOUT", "0");  // the caller stays at the login prompt
    s.clock().setNow(at(1, 2, 50));
    fresh.events("#DO SHELL_1 ?tidy\n#HOURS 3\n#DAYS Any\n#REDO_TIME 60\n");
    std::time_t left = 0;
    s.script().expectConsole("Lobby>");
    if (c.callerFor > 0) {
      s.script().connect().expect("initials").pause(c.callerFor * 1000).then([&](Scenario& s) {
        s.line().dcd = false;
        left = s.clock().now();
      });
    }
    s.script().pause(25 * 3600 * 1000);
    s.start();
    ASSERT_FALSE(fresh.programs->runs.empty()) << c.callerFor;
    std::time_t ran = fresh.programs->runs[0].at;
    if (c.callerFor == 0) {
      EXPECT_EQ(ran, at(1, 3, 0));
    } else if (c.sameDay) {
      EXPECT_GE(ran, left + 5 * 60) << c.callerFor;
      EXPECT_LT(ran, left + 6 * 60) << c.callerFor;
    } else {
      EXPECT_EQ(ran, at(2, 3, 0)) << c.callerFor;
    }
  }
}

// Alt-E at the console runs a due event at once, without the idle wait.
TEST_F(CronBoard, AltERunsAnEventAtOnce) {
  events("#DO EXIT 6\n#HOURS Any\n#DAYS Any\n");
  std::time_t asked = 0;
  s.script().expectConsole("Lobby>").then([&](Scenario& s) {
    asked = s.clock().now();
    s.consoleKeys().pushKey(PcKey{0, scan::altLetter('E')});
  });
  s.script().pause(10 * 60 * 1000);
  s.expectSeconds = 1 << 30;
  EXPECT_EQ(s.start(), 6);
  // At the next look round (the headless console does not wake the wait),
  // long before the five minutes of #IDLE_WAIT.
  EXPECT_LE(event(0).lastDone, static_cast<std::uint32_t>(asked + 60));
}

}  // namespace
}  // namespace varx::test
