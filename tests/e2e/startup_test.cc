// The real binary, started in a temporary home.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/process.h"
#include "support/telnet_caller.h"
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
  // Without a terminal the board runs headless until told to stop; it says
  // it has started once it takes the signal for an orderly stop.
  EXPECT_EQ(varx.wait(300), -1);
  for (int waited = 0; waited < 20000 && varx.output().find("board started") == std::string::npos;
       waited += 50)
    varx.wait(50);
  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(20000), 0);
  EXPECT_NE(varx.output().find("Initial baud rate fixed at 2400\n"), std::string::npos);
}

// Without a terminal a setting that cannot work still says why: its text
// goes to standard error and to the trap log, and the board ends with 7.
TEST(Startup, AFatalSettingIsToldOnStandardErrorAndInTheTrapLog) {
  struct Case {
    const char* keyword;
    const char* value;
    const char* message;
    bool trapped;  // #TRAP_FILE has been read: the trap log is known
  } cases[] = {
      {"#MESSAGEK", "0", "#MESSAGEK must be 1-65535", true},
      {"#MDATA", "9", "MDATA port must be 1-4", true},
      {"#NODENAME", "\"A board name far too long\"", "nodeName over 20 characters", false},
  };
  for (const Case& c : cases) {
    TempHome home(true);
    home.setKeyword(c.keyword, c.value);
    RunResult r = runVarx({}, home.path(), 30000);
    EXPECT_EQ(r.status, 7) << c.keyword << r.output;
    EXPECT_NE(r.output.find(std::string(c.message) + "\nFatal configuration error. Aborting.\n"),
              std::string::npos)
        << c.keyword << r.output;
    if (c.trapped) {
      EXPECT_NE(home.read("trap.log").find(std::string(":  ") + c.message + "\n"),
                std::string::npos)
          << c.keyword << home.read("trap.log");
    }
  }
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

namespace varx::test {
namespace {

// Run as a service (no terminal), the board tells the journal on standard
// error when it starts and stops and what is wrong with its port.
TEST(Startup, AServiceTellsTheJournalOfItsStartStopAndPortProblems) {
  TempHome home(true);
  int port = quietPort();
  int taken = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(taken, 1), 0);
  home.write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) + "\n");

  VarxProcess varx({}, home.path());
  EXPECT_EQ(varx.wait(3000), -1);
  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(20000), 0);
  ::close(taken);
  const std::string journal = varx.output();
  EXPECT_NE(journal.find("varx: board started in " + home.path() + "\n"), std::string::npos)
      << journal;
  EXPECT_NE(journal.find("varx: Can not open COM1: "), std::string::npos) << journal;
  EXPECT_NE(journal.find("varx: board stopped with exit status 0\n"), std::string::npos) << journal;
}

}  // namespace
}  // namespace varx::test
