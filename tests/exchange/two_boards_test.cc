// Two boards make a whole exchange: "Varx" here, on a real TCP modem and
// the real clock, calls "Harbor", the varx program running in a home of its
// own. Varx dials Harbor through its phone book, its login script logs in
// with Harbor's node account, and the files cross with ZMODEM (lrzsz, as
// the sample's external.vrx has it) on both sides. Each side's mail reaches
// its reader on the other and each shared room gets the other's messages.
#include <signal.h>
#include <sys/stat.h>

#include "exchange/exchange_fixture.h"
#include "exchange/live_board.h"
#include "net/routing.h"
#include "support/hooked_clock.h"
#include "support/process.h"

namespace varx::test {
namespace {

constexpr int kHarborPorch = 5;
constexpr int kHarborTech = 6;

// Harbor's home, made ready by a board brought up on it here and closed
// down again, so that the program finds its tables: Varx's node account,
// the rooms Porch and Tech Talk shared with Varx, a message in Porch and
// mail for Ann at Varx.
void prepareHarbor(Scenario& harbor, int port) {
  harbor.home().setKeyword("#NODENAME", "Harbor");
  harbor.home().setKeyword("#NODEREGION", "Coast");
  harbor.home().write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) + "\n");
  harbor.home().write("nodes.vrx",
                      "#NODE Varx Linux\n#PROTOCOL Zmodem\n#MAIL_TMP varx.ml\n#EXPIRE 30\n"
                      "#ROOM Porch \"Front Porch\"\n#ROOM \"Tech Talk\" Tech\n");
  harbor.home().write("route.vrx", "#ROUTE Varx Varx\n");
  // Its messages are dated by the real clock, as the exchange sees them.
  harbor.clock().setNow(std::time(nullptr));
  harbor.script().pause(1 << 30);
  harbor.run([&](Board& b) {
    makeRoom(b, kHarborPorch, "Porch", [](RoomRecord&) {});
    makeRoom(b, kHarborTech, "Tech Talk", [](RoomRecord&) {});
    addNode(b, "Varx", "VX", "varx-secret");
    addAccount(b, {"Bo", "bo", "bopass"});
    post(b, kHarborPorch, "Bo", "Porch news from Harbor");
    post(b, kHarborTech, "Bo", "Tech news from Harbor");
    queueMailFor(b, "Bo", "Ann", "Varx", "Hello Ann, from Bo");
  });
}

TEST(TwoBoards, ExchangeMailAndSharedRoomsOverTheTcpModem) {
  if (!haveLrzsz()) GTEST_SKIP() << "lrzsz is not installed";
  int harborPort = quietPort();
  Scenario harbor;
  prepareHarbor(harbor, harborPort);
  VarxProcess harborRuns({}, harbor.home().path());
  ASSERT_TRUE(waitForFile(harbor.home().file("trap.log"), "Started", 20000)) << harborRuns.output();

  HookedClock clock;
  LiveBoard varx(clock, modemFor(harborPort));
  Board& b = varx.board;
  systemUp(b);
  std::string section = kHarborSection;
  std::size_t login = section.find("#LOGIN");
  section.replace(login, section.find('\n', login) - login,
                  "#LOGIN w \"initials:\" s \"VX^M\" w \"password:\" s \"varx-secret^M\"");
  NodeSlots slots = prepareVarx(b, varx.home);
  varx.home.write("nodes.vrx", section);
  // Harbor's account may read Tech, which is for the Networkers.
  LogRecord harborAccount = storedAccount(b, slots.harbor);
  harborAccount.groupGen[kNetfolkGroup] = b.store.groupTable[kNetfolkGroup].gen;
  putLog(b, harborAccount, slots.harbor);
  post(b, kTechSlot, "Ann", "Tech news from Varx");
  varx.home.write("route.vrx", "#ROUTE Harbor Harbor\n");
  post(b, kPorchSlot, "Ann", "Porch news from Varx");
  queueMailFor(b, "Ann", "Bo", "Harbor", "Hello Bo, from Ann");

  bool called = callNode(b, "Harbor", false);
  std::string shown = b.devices.console.screen().text();
  EXPECT_TRUE(called) << shown << "\n" << harborRuns.output();
  EXPECT_TRUE(contains(texts(b, kPorchSlot), "Porch news from Harbor")) << shown;
  EXPECT_TRUE(contains(texts(b, kTechSlot), "Tech news from Harbor")) << shown;
  EXPECT_TRUE(contains(texts(b, kMailSlot), "Hello Ann, from Bo")) << shown;
  EXPECT_FALSE(varx.home.exists("harbor.ml"));
  EXPECT_TRUE(has(varx.home.read("trap.log"), "NetLogout Harbor (succeeded)"));
  ASSERT_TRUE(waitForFile(harbor.home().file("trap.log"), "NetLogout Varx", 30000))
      << harbor.home().read("trap.log");

  // A second call with no shared rooms on either side: only mail crosses,
  // and the room files that must still cross are taken for nothing.
  auto withoutRooms = [](std::string text) {
    for (std::size_t at = text.find("#ROOM"); at != std::string::npos; at = text.find("#ROOM"))
      text.erase(at, text.find('\n', at) + 1 - at);
    return text;
  };
  varx.home.write("nodes.vrx", withoutRooms(section));
  harbor.home().write("nodes.vrx", withoutRooms(harbor.home().read("nodes.vrx")));
  std::string now = std::to_string(static_cast<long>(std::time(nullptr)));
  writeFile(harbor.home().file("varx.ml"),
            netMessage("90", {{'A', "Bo"}, {'D', now}, {'T', "Ann"}, {'Z', "Varx"}}, "Again, Ann"));
  queueMailFor(b, "Ann", "Bo", "Harbor", "Again, Bo");
  std::size_t porchBefore = texts(b, kPorchSlot).size();
  ::usleep(2500 * 1000);  // Harbor hangs up and rests between calls
  called = callNode(b, "Harbor", false);
  shown = b.devices.console.screen().text();
  EXPECT_TRUE(called) << shown;
  EXPECT_TRUE(contains(texts(b, kMailSlot), "Again, Ann")) << shown;
  EXPECT_EQ(texts(b, kPorchSlot).size(), porchBefore);
  systemDown(b);

  // Harbor finishes its side, is told to stop, and its own board is read.
  EXPECT_TRUE(waitForFile(harbor.home().file("trap.log"), "-----    1 messages entered", 30000))
      << harbor.home().read("trap.log");
  harborRuns.signal(SIGTERM);
  EXPECT_EQ(harborRuns.wait(20000), 0) << harborRuns.output();
  EXPECT_FALSE(harbor.home().exists("varx.ml"));
  // The board finds its table files in the directory it runs in.
  ASSERT_EQ(::chdir(harbor.home().path().c_str()), 0);
  FakeClock after;
  HeadlessConsole console;
  FakeLine line;
  SilentSpeaker speaker;
  Board there(Platform{after, console, line, speaker}, harbor.home().path());
  systemUp(there);
  EXPECT_TRUE(contains(texts(there, kHarborPorch), "Porch news from Varx"));
  EXPECT_TRUE(contains(texts(there, kHarborTech), "Tech news from Varx"));
  EXPECT_TRUE(contains(texts(there, kMailSlot), "Again, Bo"));
  EXPECT_TRUE(contains(texts(there, kMailSlot), "Hello Bo, from Ann"))
      << ::testing::PrintToString(texts(there, kMailSlot)) << harbor.home().read("trap.log");
  std::vector<MessageBuffer> porch = roomMessages(there, kHarborPorch);
  EXPECT_EQ(porch.back().originNode, "Varx");
  EXPECT_EQ(porch.back().roomName, "Porch");
  systemDown(there);
}

}  // namespace
}  // namespace varx::test
