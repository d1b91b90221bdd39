// The real board with its TCP modem, called over loopback by a caller that
// speaks telnet.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "board/records.h"
#include "platform/files.h"
#include "store/password_hash.h"
#include "support/line_support.h"
#include "support/old_accounts.h"
#include "support/process.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

// Calls until the board answers with its welcome and shows `prompt` (the
// line may be busy or resting between calls); nothing after `ms`. Keys typed
// before the prompt are thrown away, so callers wait for it.
std::unique_ptr<TelnetPeer> callUntilWelcomed(int port, int ms,
                                              const std::string& prompt = "\nLobby> ") {
  std::int64_t deadline = steadyMillis() + ms;
  while (steadyMillis() < deadline) {
    auto caller = std::make_unique<TelnetPeer>();
    int patience = static_cast<int>(std::min<std::int64_t>(10000, deadline - steadyMillis()));
    if (caller->connect(port) && caller->waitFor("Welcome to", patience) &&
        caller->waitFor(prompt, patience, caller->data.find("Welcome to")))
      return caller;
    caller.reset();
    ::usleep(200 * 1000);
  }
  return nullptr;
}

TEST(Line, TelnetCallersAreServedOneAfterAnother) {
  if (!inputLayerReadsResultCodes()) GTEST_SKIP() << "the input layer does not read result codes";
  TempHome home(true);
  int port = quietPort();
  home.write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) + "\n");
  home.setKeyword("#FORCELOGIN", "0");  // the keys below go to the command prompt
  VarxProcess varx({}, home.path());

  std::unique_ptr<TelnetPeer> first = callUntilWelcomed(port, 30000);
  ASSERT_TRUE(first) << varx.output();
  TelnetPeer& caller = *first;
  EXPECT_TRUE(caller.negotiations.count({kWill, kOptEcho}));
  // 0xFF and NUL become key 0, which the command prompt passes over by
  // showing itself again; an untranslated 0xFF would be an unknown command.
  // Each key waits for the prompt, which throws away keys typed ahead of it.
  std::size_t start = caller.data.size();
  for (const std::string& key : {std::string("\xff"), std::string(1, '\0')}) {
    std::size_t mark = caller.data.size();
    caller.type(key);
    ASSERT_TRUE(caller.waitFor("\nLobby> ", 5000, mark)) << caller.data.substr(mark);
  }
  std::size_t mark = caller.data.size();
  caller.type("!");
  ASSERT_TRUE(caller.waitFor("IBM Graphics On", 5000, mark)) << caller.data.substr(mark);
  EXPECT_EQ(caller.data.find("for menu", start), std::string::npos) << caller.data.substr(start);

  // While the first caller is on, a second one is turned away.
  TelnetPeer busy;
  ASSERT_TRUE(busy.connect(port));
  EXPECT_TRUE(busy.waitClosed(5000));
  EXPECT_NE(busy.data.find("busy"), std::string::npos);

  caller.close();
  std::unique_ptr<TelnetPeer> next = callUntilWelcomed(port, 30000);
  ASSERT_TRUE(next) << varx.output();
  next->type("!");
  EXPECT_TRUE(next->waitFor("IBM Graphics", 5000));
  next->close();

  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(20000), 0) << varx.output();
}

// An account whose password is stored hashed, as a registration leaves it.
void writeAccount(TempHome& home, int slot, const char* name, const char* initials,
                  const char* password) {
  LogRecord account;
  account.inUse = true;
  account.name = name;
  account.initials = initials;
  ASSERT_TRUE(setUnsaltedPassword(account, password));
  account.width = 80;
  account.linefeeds = true;
  RecordFile file;
  ASSERT_TRUE(file.openUpdate(home.file("log.dat")));
  ASSERT_TRUE(file.writeAt(slot * LogRecord::kSize, encodeRecord(account)));
}

// Rebuilt tables (-c) find a hashed password by the hash its record keeps.
TEST(Line, AnAccountStillLogsInAfterTheTablesAreRebuilt) {
  if (!inputLayerReadsResultCodes()) GTEST_SKIP() << "the input layer does not read result codes";
  TempHome home(true);
  int port = quietPort();
  home.write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) + "\n");
  home.setKeyword("#FORCELOGIN", "1");
  {
    VarxProcess first({}, home.path());  // makes log.dat
    ASSERT_TRUE(callUntilWelcomed(port, 30000, "initials")) << first.output();
    first.signal(SIGTERM);
    ASSERT_EQ(first.wait(20000), 0) << first.output();
  }
  writeAccount(home, 3, "Alice", "AB", "secret");

  VarxProcess varx({"-c"}, home.path());
  std::unique_ptr<TelnetPeer> caller = callUntilWelcomed(port, 30000, "initials");
  ASSERT_TRUE(caller) << varx.output();
  caller->type("ab;secret\r");
  EXPECT_TRUE(caller->waitFor("Welcome back, Alice!", 10000)) << caller->data;
  caller->close();
  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(20000), 0) << varx.output();
}

// Messages written after the last orderly stop survive a board killed
// outright: the next start does not trust table files older than msg.dat.
TEST(Line, MessagesWrittenBeforeAKillSurviveTheNextStart) {
  TempHome home(true);
  int port = quietPort();
  home.write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) + "\n");
  home.setKeyword("#FORCELOGIN", "0");
  home.setKeyword("#ENTEROK", "1");
  home.setKeyword("#READOK", "1");
  {
    VarxProcess first({}, home.path());  // builds the system; the stop saves its tables
    ASSERT_EQ(first.wait(1000), -1);
    first.signal(SIGTERM);
    ASSERT_EQ(first.wait(20000), 0);
  }
  ASSERT_TRUE(home.exists("etc.tab"));

  VarxProcess second({}, home.path());
  std::unique_ptr<TelnetPeer> caller = callUntilWelcomed(port, 30000);
  ASSERT_TRUE(caller) << second.output();
  EXPECT_NE(caller->data.find("  0 messages"), std::string::npos) << caller->data;
  // Each answer once the board has asked for it.
  const std::pair<const char*, const char*> steps[] = {
      {"E", "Use an empty line to end."},
      {"Written before the crash\r\r", "Entry command:"},
      {"S", "\nLobby> "},
  };
  std::size_t mark = caller->data.size();
  for (const auto& [keys, reply] : steps) {
    caller->type(keys);
    ASSERT_TRUE(caller->waitFor(reply, 10000, mark)) << caller->data;
    mark = caller->data.find(reply, mark) + std::string_view(reply).size();
  }
  second.signal(SIGKILL);
  second.wait(5000);
  caller.reset();

  VarxProcess third({}, home.path());
  std::unique_ptr<TelnetPeer> next = callUntilWelcomed(port, 30000);
  ASSERT_TRUE(next) << third.output();
  EXPECT_NE(next->data.find("  1 message "), std::string::npos) << next->data;
  mark = next->data.size();
  next->type("F");
  EXPECT_TRUE(next->waitFor("Written before the crash", 10000, mark)) << next->data.substr(mark);
  next->close();
  third.signal(SIGTERM);
  EXPECT_EQ(third.wait(20000), 0);
}

}  // namespace
}  // namespace varx::test
