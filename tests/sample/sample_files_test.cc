// The sample's Files] room from a caller's side: the real board on a copy of
// the sample, a telnet caller who goes there, lists it, looks into its ZIP
// and takes readme.txt home with a real ZMODEM receiver.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/accounts_fixture.h"
#include "support/process.h"
#include "support/scenario.h"
#include "support/temp_home.h"
#include "transfers/transfer_caller.h"

namespace varx::test {
namespace {

std::string sampleFile(const std::string& name) {
  std::ifstream in(std::string(VARX_SAMPLE_HOME) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SampleFiles, ACallerFindsListsAndDownloadsAFileInFiles) {
  Scenario s;
  s.home().addSampleRooms();
  s.run([](Board& b) { addAccount(b, {"Bob", "bo", "bobpw"}); });
  int port = quietPort();
  s.home().write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) + "\n");
  VarxProcess varx({}, s.home().path());

  TransferCaller c;
  // A call while the board is still starting gets the busy text: the caller
  // dials again a little later, as the other callers' tests do.
  ASSERT_TRUE(c.logsIn(port, "bo;bobpw")) << c.all();
  ASSERT_TRUE(c.atRoomPrompt()) << c.all();
  c.type(".G");
  ASSERT_TRUE(c.sees(": ")) << c.all();
  c.type("Files\r");
  ASSERT_TRUE(c.seesPaging("Start with readme.txt.")) << c.all();  // its description
  ASSERT_TRUE(c.seesPaging("Files] ")) << c.all();

  c.type(".RI");
  ASSERT_TRUE(c.seesPaging("file(s): ")) << c.all();
  c.type("*\r");
  ASSERT_TRUE(c.seesPaging("Two short texts for a new caller")) << c.all();
  ASSERT_TRUE(c.seesPaging("Files] ")) << c.all();
  c.type(".RZ");
  ASSERT_TRUE(c.seesPaging("file(s): ")) << c.all();
  c.type("starter.zip\r");
  ASSERT_TRUE(c.seesPaging("keys.txt")) << c.all();
  ASSERT_TRUE(c.seesPaging("Files] ")) << c.all();

  TempHome mine;
  c.type("D");
  ASSERT_TRUE(c.seesPaging("Download ")) << c.all();
  c.type("z");
  ASSERT_TRUE(c.seesPaging("filename: ")) << c.all();
  c.type("readme.txt\r");
  for (const char* answer : {"n", "y"}) {
    ASSERT_TRUE(c.seesPaging("? (Y/N)[N]: ")) << c.all();
    c.type(answer);
  }
  EXPECT_EQ(c.runProgram({"rz", "-q", "-b"}, mine.path(), 30000), 0);
  EXPECT_EQ(mine.read("readme.txt"), sampleFile("downloads/readme.txt"));
  ASSERT_TRUE(c.seesPaging("Files] ")) << c.all();

  c.type("T");
  ASSERT_TRUE(c.seesPaging("(Y/N)[N]:")) << c.all();
  c.type("Y");
  EXPECT_TRUE(c.hungUp());
  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(20000), 0);
}

}  // namespace
}  // namespace varx::test
