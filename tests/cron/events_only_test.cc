// The real board started with -v: it runs the due events, a real program
// among them, and ends with the exit event's status; cron.tab carries what
// was done into the next start.
#include <gtest/gtest.h>

#include <string>

#include "support/process.h"
#include "support/telnet_peer.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

TEST(EventsOnly, RunsTheDueEventsAndRemembersThemAcrossARestart) {
  TempHome home(true);
  home.write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(quietPort()) + "\n");
  home.write("apps/stamp.sh", "echo \"$(pwd) $*\" >> ../stamps.txt\n");
  home.write("cron.vrx",
             "#DO SHELL_1 \"?sh stamp.sh one two\"\n#HOURS Any\n#DAYS Any\n#REDO_TIME 1440\n"
             "#DO NETWORK Nowhere\n#HOURS Any\n#DAYS Any\n#REDO_TIME 1440\n#RETRY_TIME 60\n"
             "#DO SHELL_2 x\n#HOURS Any\n#DAYS Any\n"
             "#DO EXIT 3\n#HOURS Any\n#DAYS Any\n#REDO_TIME 1440\n");
  const std::string stamp = home.file("apps") + " one two\n";

  RunResult first = runVarx({"-v"}, home.path(), 30000);
  EXPECT_EQ(first.status, 3) << first.output;
  EXPECT_EQ(home.read("stamps.txt"), stamp);
  EXPECT_TRUE(home.exists("cron.tab"));
  // Each event that ran has its line in the trap log: kind, name, result.
  std::string trapLog = home.read("trap.log");
  for (const char* line :
       {"Event 0 SHELL_1 \"?sh stamp.sh one two\": exit status 0\n",
        "Event 1 NETWORK \"Nowhere\": failed\n", "Event 2 SHELL_2 \"x\": not runnable, zapped\n",
        "Event 3 EXIT \"3\": the board ends with status 3\n"})
    EXPECT_NE(trapLog.find(line), std::string::npos) << line << trapLog;

  // Both are done for a day: nothing runs, the board just ends.
  RunResult second = runVarx({"-v"}, home.path(), 30000);
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(home.read("stamps.txt"), stamp);
}

}  // namespace
}  // namespace varx::test
