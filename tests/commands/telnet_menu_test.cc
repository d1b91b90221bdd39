// The real board called over telnet: the main menu, and what its keys do.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "support/line_support.h"
#include "support/process.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

// A call that comes while the board is still setting its modem up is not
// answered, so the caller waits until the board has started and its modem
// resets are over.
void waitUntilStarted(TempHome& home, int ms) {
  std::int64_t deadline = steadyMillis() + ms;
  while (steadyMillis() < deadline && home.read("trap.log").find("Started") == std::string::npos)
    ::usleep(100 * 1000);
  ::usleep(5000 * 1000);
}

std::unique_ptr<TelnetPeer> callUntilPrompted(int port, int ms) {
  std::int64_t deadline = steadyMillis() + ms;
  while (steadyMillis() < deadline) {
    auto caller = std::make_unique<TelnetPeer>();
    if (caller->connect(port) &&
        caller->waitFor("Lobby> ", static_cast<int>(deadline - steadyMillis())))
      return caller;
    caller.reset();
    ::usleep(200 * 1000);
  }
  return nullptr;
}

// Waits for `text` after `from`, answering each More prompt with Enter.
bool waitThroughPages(TelnetPeer& caller, const std::string& text, int ms, std::size_t from) {
  std::int64_t deadline = steadyMillis() + ms;
  std::size_t answered = from;
  while (steadyMillis() < deadline) {
    if (caller.waitFor(text, 200, from)) return true;
    std::size_t more = caller.data.find("<[Enter]", answered);
    if (more != std::string::npos) {
      answered = more + 1;
      caller.type("\r");
    }
  }
  return false;
}

TEST(TelnetMenu, TheMainMenuAndWhatItsKeysDo) {
  if (!inputLayerReadsResultCodes()) GTEST_SKIP() << "the input layer does not read result codes";
  TempHome home(true);
  int port = quietPort();
  home.write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) + "\n");
  home.setKeyword("#FORCELOGIN", "0");
  home.setKeyword("#READOK", "1");
  home.setKeyword("#ENTEROK", "1");
  VarxProcess varx({}, home.path());
  waitUntilStarted(home, 30000);
  std::unique_ptr<TelnetPeer> caller = callUntilPrompted(port, 30000);
  ASSERT_TRUE(caller) << varx.output();

  std::size_t mark = caller->data.size();
  caller->type("?");
  ASSERT_TRUE(waitThroughPages(*caller, "W> What time is it", 10000, mark)) << caller->data;
  std::string menu = rendered(caller->data.substr(mark));
  EXPECT_NE(menu.find(" Main commands."), std::string::npos) << menu;
  EXPECT_NE(menu.find(" G>oto        the next room with new messages"), std::string::npos);
  EXPECT_NE(menu.find(" ?            this menu"), std::string::npos);

  // The keys the menu offers, with what the board answers to each and the
  // prompt the caller is left at. The Known list names rooms with a blank
  // after them, as the prompt does, so its last room comes first.
  struct Key {
    const char* typed;
    const char* shows;
    const char* until = "Lobby> ";
    const char* after = "";
  };
  const Key keys[] = {
      {"G", "Goto"},
      {"B", "Bypass to"},
      {"N", "Read New"},
      {"O", "Read Old"},
      {"F", "Read Forward"},
      {"R", "Read Reverse"},
      {"E", "Enter Message", "Use an empty line to end."},
      {"\r", "", "Entry command:"},  // an empty first line leads to the entry commands
      {"A", "Abort"},
      {"K", "Known Rooms", "Lobby> ", "Mail>"},
      {"J", "Jump back to"},
      {"X", "Room now excluded from G)oto loop."},
      {"+", "Entering Next Room: Mail", "Mail> "},
      {"-", "Entering Previous Room: Lobby"},
      {">", "Entering Next Hall:"},
      {"<", "Entering Previous Hall:"},
      {"I", "Intro to Varx"},
      {"H", "Help File(s)"},
      {"!", "IBM Graphics On"},
      {"!", "IBM Graphics Off"},
      {".X", "Xpert On"},
      {".X", "Xpert Off"},
      {".KN", "Known New Rooms"},
      {".H?", "Help subjects."},
      {"T", "Terminate Quit-also", "(Y/N)[N]:"},
      {"\r", "No"},  // Enter answers No: the caller stays on line
  };
  for (const Key& key : keys) {
    mark = caller->data.size();
    caller->type(key.typed);
    bool answered = waitThroughPages(*caller, key.after, 10000, mark);
    std::size_t listed = answered ? caller->data.find(key.after, mark) : mark;
    answered =
        answered && waitThroughPages(*caller, key.until, 10000, listed + std::strlen(key.after));
    std::string shown = rendered(caller->data.substr(mark));
    EXPECT_TRUE(answered) << key.typed << ": " << shown;
    EXPECT_NE(shown.find(key.shows), std::string::npos) << key.typed << ": " << shown;
    EXPECT_EQ(shown.find("for menu"), std::string::npos) << key.typed << ": " << shown;
  }
  caller->close();
  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(20000), 0) << varx.output();
}

}  // namespace
}  // namespace varx::test
