// Which event is due and when, and what running each kind of event does.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "board/event_marks.h"
#include "cron_fixture.h"
#include "messages/aide_spool.h"

namespace varx::test {
namespace {

using ::testing::HasSubstr;

// A board with nothing but its clock and its event table.
struct BareBoard {
  TempHome home;
  FakeClock clock;
  HeadlessConsole console;
  FakeLine line;
  SilentSpeaker speaker;
  Board board{Platform{clock, console, line, speaker}, home.path()};
};

TEST(DueRules, HoursDaysRedoAndRetry) {
  constexpr long kNever = -1;
  struct Case {
    const char* settings;  // the lines after "#DO NETWORK Node"
    std::time_t now;
    long doneAgo, triedAgo;  // seconds before now
    bool due;
    long nextIn;  // seconds from now until it is due; -1 never
  } cases[] = {
      {"#HOURS 22-2\n#DAYS Any", at(2, 21, 59, 59), kNever, kNever, false, 1},
      {"#HOURS 22-2\n#DAYS Any", at(2, 22, 0), kNever, kNever, true, 0},
      {"#HOURS 22-2\n#DAYS Any", at(3, 0, 0), kNever, kNever, true, 0},
      {"#HOURS 22-2\n#DAYS Any", at(3, 1, 59, 59), kNever, kNever, true, 0},
      {"#HOURS 22-2\n#DAYS Any", at(3, 2, 0), kNever, kNever, false, 20 * 3600},
      {"#HOURS 9:30\n#DAYS Any", at(1, 9, 29, 59), kNever, kNever, false, 1},
      {"#HOURS 9:30\n#DAYS Any", at(1, 9, 44, 59), kNever, kNever, true, 0},
      {"#HOURS 9:30\n#DAYS Any", at(1, 9, 45), kNever, kNever, false, 86400 - 15 * 60},
      {"#HOURS Any\n#DAYS Sat Sun", at(0, 12, 0), kNever, kNever, true, 0},
      {"#HOURS Any\n#DAYS Sat Sun", at(1, 0, 0), kNever, kNever, false, 5 * 86400},
      {"#HOURS 3\n#DAYS Wed", at(3, 3, 15), kNever, kNever, false, 7 * 86400 - 15 * 60},
      {"#DAYS Any", at(1, 3, 0), kNever, kNever, false, -1},   // no #HOURS: never
      {"#HOURS Any", at(1, 3, 0), kNever, kNever, false, -1},  // no #DAYS: never
      {"#HOURS Any\n#DAYS Any\n#REDO_TIME 1440", at(1, 3, 0), kNever, kNever, true, 0},
      {"#HOURS Any\n#DAYS Any\n#REDO_TIME 1440", at(1, 3, 0), 1440 * 60 - 1, 30, false, 1},
      {"#HOURS Any\n#DAYS Any\n#REDO_TIME 1440", at(1, 3, 0), 1440 * 60, 30, true, 0},
      {"#HOURS Any\n#DAYS Any\n#RETRY_TIME 30", at(1, 3, 0), kNever, 30 * 60 - 1, false, 1},
      {"#HOURS Any\n#DAYS Any\n#RETRY_TIME 30", at(1, 3, 0), kNever, 30 * 60, true, 0},
      {"#HOURS Any\n#DAYS Any\n#REDO_TIME 1440\n#RETRY_TIME 30", at(1, 3, 0), 7200, 2400, false,
       1320 * 60},
      // The redo time has passed, but outside the event's hours.
      {"#HOURS 3-5\n#DAYS Any\n#REDO_TIME 1440", at(1, 2, 0), 1400 * 60, kNever, false, 3600},
      // The clock was set back behind the time last tried: whole minutes
      // count toward zero, so up to 59 seconds still count as none.
      {"#HOURS Any\n#DAYS Any", at(1, 3, 0), kNever, -61, false, 2},
  };
  for (const Case& c : cases) {
    BareBoard b;
    b.home.write("cron.vrx", std::string("#DO NETWORK Node\n") + c.settings + "\n");
    ASSERT_EQ(readCronFile(b.board), SettingsResult::kOk);
    CronEvent& e = b.board.settings.cron.events[0];
    e.lastDone = c.doneAgo == kNever ? 0 : static_cast<std::uint32_t>(c.now - c.doneAgo);
    e.lastTried = c.triedAgo == kNever ? 0 : static_cast<std::uint32_t>(c.now - c.triedAgo);
    b.clock.setNow(c.now);
    std::string what = std::string(c.settings) + " at " + std::to_string(c.now - kSunday);
    EXPECT_EQ(eventDue(b.board, 0), c.due) << what;
    EXPECT_EQ(anyEventDue(b.board), c.due) << what;
    std::time_t next = nextEventTime(b.board, c.now);
    EXPECT_EQ(next, c.nextIn < 0 ? 0 : c.now + c.nextIn) << what;
    if (c.nextIn > 0) {
      b.clock.setNow(next - 1);
      EXPECT_FALSE(eventDue(b.board, 0)) << what;
      b.clock.setNow(next);
      EXPECT_TRUE(eventDue(b.board, 0)) << what;
    }
    e.zapped = 1;
    b.clock.setNow(c.now);
    EXPECT_FALSE(eventDue(b.board, 0)) << what << " zapped";
    EXPECT_EQ(nextEventTime(b.board, c.now), 0) << what << " zapped";
  }
}

TEST(DueRules, TheFirstOfSeveralEventsIsNext) {
  BareBoard b;
  b.home.write("cron.vrx",
               "#DO EXIT 1\n#HOURS 5\n#DAYS Any\n"
               "#DO EXIT 2\n#HOURS 4:15\n#DAYS Any\n"
               "#DO EXIT 3\n");
  ASSERT_EQ(readCronFile(b.board), SettingsResult::kOk);
  b.clock.setNow(at(1, 2, 0));
  EXPECT_EQ(nextEventTime(b.board, at(1, 2, 0)), at(1, 4, 15));
  EXPECT_EQ(nextEventTime(b.board, at(1, 4, 30)), at(1, 5, 0));
}

// A failing network call and a program, both allowed 3:00 to 4:45 with a
// redo time of a day and a retry time of 30 minutes, looked at every minute
// of two days: the program runs once a day, the call is tried every 30
// minutes and never counts as done. A failed call takes some seconds (the
// modem is reset), and its retry time counts from its end.
TEST_F(CronBoard, RedoAndRetryOverTwoDays) {
  events(
      "#DO NETWORK Elsewhere\n#HOURS 3-5\n#DAYS Any\n#REDO_TIME 1440\n#RETRY_TIME 30\n"
      "#DO SHELL_1 \"?housekeeping now\"\n#HOURS 3-5\n#DAYS Any\n#REDO_TIME 1440\n"
      "#RETRY_TIME 30\n");
  inBoard([&](Board& b) {
    std::vector<std::string> tries;
    for (std::time_t t = at(1, 0, 0); t < at(3, 0, 0); t += 60) {
      s.clock().setNow(t);
      std::uint32_t tried = event(0).lastTried;
      std::size_t ran = programs->runs.size();
      runScheduler(b);
      char when[64];
      std::snprintf(when, sizeof when, "%ld %02ld:%02ld", (t - kSunday) / 86400, t / 3600 % 24,
                    t / 60 % 60);
      if (event(0).lastTried != tried) tries.push_back(std::string("call ") + when);
      if (programs->runs.size() != ran) tries.push_back(std::string("program ") + when);
    }
    EXPECT_EQ(tries, (std::vector<std::string>{"call 1 03:00", "program 1 03:01", "call 1 03:31",
                                               "call 1 04:02", "call 1 04:33", "call 2 03:00",
                                               "program 2 03:01", "call 2 03:31", "call 2 04:02",
                                               "call 2 04:33"}));
    EXPECT_EQ(event(0).lastDone, 0u);
    EXPECT_EQ(event(1).lastDone, static_cast<std::uint32_t>(at(2, 3, 1)));
  });
}

TEST_F(CronBoard, ProgramEventRunsInTheApplicationDirectory) {
  events("#DO SHELL_1 \"?tidy.sh -q\"\n#HOURS Any\n#DAYS Any\n#DO SHELL_1 \"?tidy.sh\"\n");
  inBoard([&](Board& b) {
    std::size_t mark = sent().size();
    std::time_t now = s.clock().now();
    EXPECT_TRUE(runScheduler(b));
    ASSERT_EQ(programs->runs.size(), 1u);
    EXPECT_EQ(programs->runs[0].argv, (std::vector<std::string>{"tidy.sh", "-q"}));
    EXPECT_EQ(programs->runs[0].dir, s.home().file("apps"));
    char cwd[4096];
    EXPECT_EQ(std::string(::getcwd(cwd, sizeof cwd)), s.home().path());
    EXPECT_GE(event(0).lastDone, now);
    EXPECT_EQ(event(0).lastTried, event(0).lastDone);
    EXPECT_THAT(console(), HasSubstr("SHELL: \"?tidy.sh -q\""));
    // The modem is set up again afterwards.
    EXPECT_THAT(sent().substr(mark), HasSubstr(b.settings.config.modSetup.str()));

    // Without the application directory nothing runs and nothing counts.
    b.settings.config.application = "gone";
    event(0).lastDone = event(0).lastTried = 0;
    EXPECT_TRUE(runScheduler(b));
    EXPECT_EQ(programs->runs.size(), 1u);
    EXPECT_EQ(event(0).lastDone, 0u);
    EXPECT_THAT(console(), HasSubstr("  -- Can't find application directory."));
    EXPECT_EQ(std::string(::getcwd(cwd, sizeof cwd)), s.home().path());
  });
}

TEST_F(CronBoard, NetworkEvents) {
  events(
      "#DO NETWORK Elsewhere\n#HOURS Any\n#DAYS Any\n"
      "#DO LOCAL elsewhere\n#HOURS Any\n#DAYS Any\n"
      "#DO SHELL_1 Elsewhere\n#DO NETWORK Other\n");
  inBoard([&](Board& b) {
    b.caller.flags.loggedIn = 1;
    EXPECT_TRUE(runScheduler(b));
    EXPECT_THAT(console(), HasSubstr("Can not network with user logged in."));
    EXPECT_EQ(event(0).lastTried, 0u);
    EXPECT_EQ(b.settings.cron.currentIndex, 1);

    b.caller.flags.loggedIn = 0;
    std::uint32_t now = static_cast<std::uint32_t>(s.clock().now());
    EXPECT_TRUE(runScheduler(b));
    EXPECT_THAT(console(), HasSubstr("LOCAL: with \"elsewhere\""));
    EXPECT_TRUE(runScheduler(b));
    EXPECT_THAT(console(), HasSubstr("NETWORK: with \"Elsewhere\""));
    // The exchange failed: tried, not done.
    EXPECT_GE(event(0).lastTried, now);
    EXPECT_EQ(event(0).lastDone, 0u);

    // An exchange that worked marks every network and local event of the
    // node, in any case of its name, and nothing else.
    s.clock().advance(120 * 1000);
    markNodeDone(b, "ELSEWHERE");
    now = static_cast<std::uint32_t>(s.clock().now());
    EXPECT_EQ(event(0).lastDone, now);
    EXPECT_EQ(event(1).lastDone, now);
    EXPECT_EQ(event(1).lastTried, now);
    EXPECT_EQ(event(2).lastDone, 0u);
    EXPECT_EQ(event(3).lastDone, 0u);
  });
}

TEST_F(CronBoard, UnrunnableEventIsReportedAndZapped) {
  events("#DO SHELL_2 x\n#HOURS Any\n#DAYS Any\n#DO REBOOT x\n#HOURS Any\n#DAYS Any\n");
  inBoard([&](Board& b) {
    EXPECT_TRUE(runScheduler(b));
    EXPECT_TRUE(runScheduler(b));
    EXPECT_THAT(console(), HasSubstr(" Unknown event type 2, slot 0"));
    EXPECT_THAT(console(), HasSubstr(" Unknown event type 255, slot 1"));
    EXPECT_TRUE(event(0).zapped && event(1).zapped);
    b.io.output.debugMode = true;
    EXPECT_FALSE(runScheduler(b));
    EXPECT_THAT(console(), HasSubstr("No Job>"));
  });
}

TEST_F(CronBoard, ExitEventAsksForItsStatusAndCountsAsDone) {
  events("#DO EXIT 3\n#HOURS Any\n#DAYS Any\n#REDO_TIME 60\n");
  inBoard([&](Board& b) {
    EXPECT_FALSE(runScheduler(b));  // nothing that keeps the board going ran
    EXPECT_EQ(b.caller.flags.exitRequest, 4);
    EXPECT_NE(event(0).lastDone, 0u);
    b.caller.flags.exitRequest = 0;
  });
}

// The scheduler looks from the current event on and moves past the one
// that ran; at start-up with -v every due event runs once.
TEST_F(CronBoard, EventsTakeTurnsAndEventsOnlyRunsEachOnce) {
  std::string text;
  for (const char* name : {"zero", "one", "two"})
    text += std::string("#DO SHELL_1 ?") + name + "\n#HOURS Any\n#DAYS Any\n";
  events(text);
  inBoard([&](Board& b) {
    b.settings.cron.currentIndex = 2;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(runScheduler(b));
    runEventsOnly(b);
    std::vector<std::string> order;
    for (const NotedPrograms::Run& run : programs->runs) order.push_back(run.argv[0]);
    EXPECT_EQ(order, (std::vector<std::string>{"two", "zero", "one", "two", "zero", "one", "two"}));
  });
}

}  // namespace
}  // namespace varx::test
