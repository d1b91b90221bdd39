// One board per home: a second board, and the companion programs, refuse a
// home whose board runs, before they touch any of its files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/home_lock.h"
#include "support/process.h"
#include "support/telnet_peer.h"
#include "support/temp_home.h"
#include "tools/tool_runner.h"

namespace varx::test {
namespace {

// Waits until the lock file names `pid`: the board has taken its home.
bool holdsHome(const TempHome& home, pid_t pid) {
  for (std::int64_t end = steadyMillis() + 20000; steadyMillis() < end; ::usleep(20000))
    if (home.read(kHomeLockName) == std::to_string(pid) + "\n") return true;
  return false;
}

// Every file of the home with its size and time of change.
std::string listing(const TempHome& home) {
  std::string out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0) continue;
    out += entry.path().string() + " " + std::to_string(st.st_size) + " " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "\n";
  }
  return out;
}

TEST(HomeLock, OneProgramAtATimeInAHome) {
  TempHome home(true);
  home.write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(quietPort()) + "\n");
  VarxProcess board({}, home.path());
  ASSERT_TRUE(holdsHome(home, board.pid())) << board.output();
  ASSERT_EQ(board.wait(500), -1);
  const std::string files = listing(home);
  std::string held = "in use by process " + std::to_string(board.pid()) + " (varx)";

  // A second board, even one asked to configure afresh, stops at once with
  // the holder's number, and the first board's files stay as they were.
  RunResult second = runVarx({"-c"}, home.path());
  EXPECT_NE(second.status, 0);
  EXPECT_NE(second.output.find("varx: this home is " + held), std::string::npos) << second.output;
  EXPECT_EQ(listing(home), files);

  const struct {
    const char* name;
    std::string binary;
  } tools[] = {
      {"bulkfit", BULKFIT_BINARY}, {"rostrim", ROSTRIM_BINARY}, {"Trevask", TREVASK_BINARY}};
  for (const auto& tool : tools) {
    SCOPED_TRACE(tool.name);
    ToolRun run = runTool(tool.binary, {}, home.path(), "2\ny\ny\n");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(std::string(tool.name) + ": this home is " + held), std::string::npos)
        << run.output;
    EXPECT_EQ(listing(home), files);
  }

  // Once the board has stopped, the home is free again.
  board.signal(SIGTERM);
  ASSERT_EQ(board.wait(20000), 0) << board.output();
  VarxProcess next({}, home.path());
  EXPECT_TRUE(holdsHome(home, next.pid())) << next.output();
  next.signal(SIGTERM);
  EXPECT_EQ(next.wait(20000), 0) << next.output();
}

}  // namespace
}  // namespace varx::test
