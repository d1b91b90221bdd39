// The real binary, started in a temporary home.
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

TEST(Startup, UnknownSwitchExitsWithUsage) {
  TempHome home(true);
  RunResult r = runVarx({"-q"}, home.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.output.rfind("\nUnknown commandline switch '-q'.\nValid DOS command line switches:\n", 0),
      0u)
      << r.output;
  EXPECT_NE(r.output.find("    -x        Use extended memory for overlays (386/486 only!)\n"),
            std::string::npos);
  EXPECT_FALSE(home.exists("etc.tab"));  // stopped before anything was configured
}

TEST(Startup, FixedSpeedIsReported) {
  TempHome home(true);
  VarxProcess varx({"-b", "2400"}, home.path());
  // Without a terminal the board runs headless until told to stop.
  EXPECT_EQ(varx.wait(300), -1);
  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(20000), 0);
  EXPECT_NE(varx.output().find("Initial baud rate fixed at 2400\n"), std::string::npos);
}

}  // namespace
}  // namespace varx::test

namespace varx::test {
namespace {

TEST(Startup, MissingDataFileIsAFatalErrorWithItsCrashRecord) {
  TempHome home(true);
  VarxProcess first({}, home.path());
  ASSERT_EQ(first.wait(500), -1);
  first.signal(SIGTERM);
  ASSERT_EQ(first.wait(20000), 0);
  ASSERT_TRUE(home.exists("room.dat"));
  std::remove(home.file("room.dat").c_str());

  RunResult second = runVarx({}, home.path());
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(home.read("crash.vrx"), ".DAT file missing!");
  EXPECT_NE(second.output.find(".DAT file missing!"), std::string::npos) << second.output;
}

}  // namespace
}  // namespace varx::test
