// The two sample boards on one machine, as their README starts them: Harbor
// (home-partner/ over a copy of the sample) runs and waits, and "varx -v"
// in the sample's home runs its NETWORK Harbor event, which dials Harbor
// through the phone book and logs in with the node account Harbor ships.
// Both are the varx program on copies of the shipped homes; only their
// ports are made free ones. A message of Varx's Lobby reaches Harbor's
// Front Porch and the other way round, and each side's mail its reader.
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "exchange/exchange_fixture.h"
#include "main/startup.h"
#include "net/routing.h"
#include "rooms/navigation.h"
#include "support/process.h"
#include "support/telnet_peer.h"

namespace varx::test {
namespace {

namespace fs = std::filesystem;

// The home's ports.vrx with its telnet line on `port` and no other line
// (SSH, web), and its phone book's entry for the partner on `partnerPort`.
void movePorts(const TempHome& home, int port, int partnerPort = 0) {
  std::string text = home.read("ports.vrx");
  text = std::regex_replace(text, std::regex("\n#COM1 (?!tcp )[^\n]*"), "");
  text = std::regex_replace(text, std::regex("\n#COM1 tcp 127\\.0\\.0\\.1:[0-9]+"),
                            "\n#COM1 tcp 127.0.0.1:" + std::to_string(port));
  if (partnerPort != 0) {
    std::regex entry("\n#PHONE 5551234 127\\.0\\.0\\.1:2324\n");
    ASSERT_TRUE(std::regex_search(text, entry)) << "the sample's phone book has no Harbor";
    text = std::regex_replace(text, entry,
                              "\n#PHONE 5551234 127.0.0.1:" + std::to_string(partnerPort) + "\n");
  }
  home.write("ports.vrx", text);
}

// The sample's events that run by the clock (the nightly script, the stop
// early on Sunday mornings) would end the board before its call when the test
// runs at their hour: the board keeps the exchange with Harbor alone.
void keepOnlyTheExchange(const TempHome& home) {
  std::string text = home.read("cron.vrx");
  std::size_t exchange = text.find("#DO NETWORK Harbor");
  ASSERT_NE(exchange, std::string::npos) << "the sample's cron.vrx has no exchange with Harbor";
  home.write("cron.vrx", text.substr(exchange));
}

// What the board in `home` holds in `room` (by name) once it has stopped.
std::vector<std::string> roomTexts(const TempHome& home, const std::string& room) {
  if (::chdir(home.path().c_str()) != 0) return {};
  FakeClock clock;
  HeadlessConsole console;
  FakeLine line;
  SilentSpeaker speaker;
  Board b(Platform{clock, console, line, speaker}, home.path());
  systemUp(b);
  std::vector<std::string> found = texts(b, findRoom(b, room));
  systemDown(b);
  return found;
}

TEST(SamplePartner, TheDocumentedCommandsExchangeARoomAndMail) {
  if (!haveLrzsz()) GTEST_SKIP() << "lrzsz is not installed";
  const int varxPort = quietPort();
  const int harborPort = quietPort();

  Scenario harbor;
  fs::copy(fs::path(VARX_SOURCE_DIR) / "home-partner", harbor.home().path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  movePorts(harbor.home(), harborPort);
  harbor.clock().setNow(std::time(nullptr));
  harbor.script().pause(1 << 30);
  harbor.run([&](Board& b) {
    ASSERT_EQ(b.settings.config.nodeName, "Harbor");
    addAccount(b, {"Bo", "bo", "bopass"});
    post(b, findRoom(b, "Front Porch"), "Bo", "Porch news from Harbor");
    queueMailFor(b, "Bo", "Ann", "Varx", "Hello Ann, from Bo");
  });

  Scenario varx;
  varx.home().addSampleRooms();
  fs::copy_file(fs::path(VARX_SAMPLE_HOME) / "log.dat", varx.home().file("log.dat"));
  movePorts(varx.home(), varxPort, harborPort);
  keepOnlyTheExchange(varx.home());
  varx.clock().setNow(std::time(nullptr));
  varx.script().pause(1 << 30);
  varx.run([&](Board& b) {
    ASSERT_EQ(b.settings.config.nodeName, "Varx");
    addAccount(b, {"Ann", "an", "annpass"});
    post(b, kLobbySlot, "Ann", "Lobby news from Varx");
    queueMailFor(b, "Ann", "Bo", "Harbor", "Hello Bo, from Ann");
  });

  VarxProcess harborRuns({}, harbor.home().path());
  ASSERT_TRUE(waitForFile(harbor.home().file("trap.log"), "Started", 20000)) << harborRuns.output();
  RunResult call = runVarx({"-v"}, varx.home().path(), 90000);
  EXPECT_EQ(call.status, 0) << call.output;
  EXPECT_TRUE(waitForFile(varx.home().file("trap.log"), "NetLogout Harbor (succeeded)", 1000))
      << varx.home().read("trap.log") << call.output;
  EXPECT_TRUE(waitForFile(harbor.home().file("trap.log"), "NetLogout Varx", 30000))
      << harbor.home().read("trap.log");
  harborRuns.signal(SIGTERM);
  EXPECT_EQ(harborRuns.wait(20000), 0) << harborRuns.output();

  EXPECT_TRUE(contains(roomTexts(varx.home(), "Lobby"), "Porch news from Harbor"));
  EXPECT_TRUE(contains(roomTexts(varx.home(), "Mail"), "Hello Ann, from Bo"));
  EXPECT_TRUE(contains(roomTexts(harbor.home(), "Front Porch"), "Lobby news from Varx"));
  EXPECT_TRUE(contains(roomTexts(harbor.home(), "Mail"), "Hello Bo, from Ann"));
}

}  // namespace
}  // namespace varx::test
