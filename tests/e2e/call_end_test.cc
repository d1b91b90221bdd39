// The end of a call never reaches the next caller: whatever a caller left
// unread when they hung up, and wherever they were, the next caller who
// dials in is answered with the welcome (never a silent drop).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/records.h"
#include "platform/files.h"
#include "store/password_hash.h"
#include "support/old_accounts.h"
#include "support/process.h"
#include "support/telnet_caller.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

enum class DropPoint { kInitials, kNewUserQuestion, kPassword, kMorePrompt, kMidMessage };
enum class Leftover { kNone, kRandom1K, kRandom20K, kOpenSubnegotiation };

const char* nameOf(DropPoint point) {
  switch (point) {
    case DropPoint::kInitials:
      return "Initials";
    case DropPoint::kNewUserQuestion:
      return "NewUserQuestion";
    case DropPoint::kPassword:
      return "Password";
    case DropPoint::kMorePrompt:
      return "MorePrompt";
    case DropPoint::kMidMessage:
      return "MidMessage";
  }
  return "";
}

const char* nameOf(Leftover leftover) {
  switch (leftover) {
    case Leftover::kNone:
      return "Nothing";
    case Leftover::kRandom1K:
      return "Random1K";
    case Leftover::kRandom20K:
      return "Random20K";
    case Leftover::kOpenSubnegotiation:
      return "OpenSubnegotiation";
  }
  return "";
}

std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The bytes sent just before the hang-up, as they go on the wire.
std::string wireBytes(Leftover leftover, unsigned seed) {
  switch (leftover) {
    case Leftover::kNone:
      return {};
    case Leftover::kRandom1K:
      return randomBytes(1024, seed);
    case Leftover::kRandom20K:
      return randomBytes(20000, seed);
    case Leftover::kOpenSubnegotiation:
      // IAC SB TERMINAL-TYPE IS and 20 KB of name, never closed.
      return std::string("\xff\xfa\x18\x00", 4) + std::string(20000, 'x');
  }
  return {};
}

// An account at `slot`; `screenLines` 0 pages nothing.
void writeAccount(TempHome& home, int slot, const char* initials, const char* password,
                  int screenLines) {
  LogRecord account;
  account.inUse = true;
  account.name = std::string("Caller ") + initials;
  account.initials = initials;
  ASSERT_TRUE(setUnsaltedPassword(account, password));
  account.width = 80;
  account.linefeeds = true;
  account.screenLines = static_cast<std::uint8_t>(screenLines);
  RecordFile file;
  ASSERT_TRUE(file.openUpdate(home.file("log.dat")));
  ASSERT_TRUE(file.writeAt(slot * LogRecord::kSize, encodeRecord(account)));
}

class CallEnd : public Caller {
 public:
  // The first connection is answered: the welcome comes (a busy line is
  // called again). False for a caller dropped without a word.
  ::testing::AssertionResult answered(int port) {
    for (std::int64_t end = steadyMillis() + 40000; steadyMillis() < end;) {
      if (!dial(port)) return ::testing::AssertionFailure() << "no connection";
      int what = seesOneOf({"Welcome to", "busy"}, 25000);
      if (what == 0) return ::testing::AssertionSuccess();
      if (what < 0)
        return ::testing::AssertionFailure()
               << "dropped without a word; it got \"" << all() << "\"";
      ::poll(nullptr, 0, 500);
    }
    return ::testing::AssertionFailure() << "the line stayed busy";
  }

  // Goes from the welcome to `point`.
  bool reach(DropPoint point) {
    if (!sees("your initials:")) return false;
    switch (point) {
      case DropPoint::kInitials:
        return true;
      case DropPoint::kNewUserQuestion:
        type("zq;nobody\r");
        return sees("Enter as new user?");
      case DropPoint::kPassword:
        type("ab\r");
        return sees("password:");
      case DropPoint::kMorePrompt:
        type("ab;secret\r");  // pages after three lines
        return sees(kMore);
      case DropPoint::kMidMessage:
        type("cd;other\r");
        if (!atRoomPrompt()) return false;
        type("E");
        if (!seesPaging("Use an empty line to end.")) return false;
        type("A message the caller never finishes");
        return true;
    }
    return false;
  }

  void hangUpAfter(const std::string& bytes) {
    peer_->sendRaw(bytes);
    hangUp();
  }
};

// The gaps before the next call: at once, while the board checks the
// carrier, while it resets the modem, and after. Each leftover meets each
// gap at some drop point; VARX_FULL_CALL_TABLE=1 runs every gap everywhere.
constexpr int kGapsMs[] = {0, 1500, 3500, 6000};

std::vector<int> gapsFor(DropPoint point, Leftover leftover) {
  if (const char* full = std::getenv("VARX_FULL_CALL_TABLE"); full && *full == '1')
    return {std::begin(kGapsMs), std::end(kGapsMs)};
  std::size_t at =
      (static_cast<std::size_t>(point) + static_cast<std::size_t>(leftover)) % std::size(kGapsMs);
  return {kGapsMs[at]};
}

// A home with the two accounts, and the port its board listens on: log.dat
// is made by a first start on a port of its own, so that the port chosen
// for the board that stays is taken only by it.
int prepareHome(TempHome& home) {
  home.setKeyword("#FORCELOGIN", "1");
  {
    int firstPort = quietPort();
    home.write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(firstPort) + "\n");
    VarxProcess first({}, home.path());
    CallEnd caller;
    EXPECT_TRUE(caller.answered(firstPort)) << first.output();
    caller.hangUp();
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(20000), 0) << first.output();
  }
  writeAccount(home, 3, "AB", "secret", 3);
  writeAccount(home, 4, "CD", "other", 0);
  int port = quietPort();
  home.write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) + "\n");
  return port;
}

// A caller who pauses, types "+++" and pauses again while writing a message
// is still writing it: the modem's escape is not theirs to use.
TEST(CallEnd, PlusPlusPlusInAMessageStaysText) {
  TempHome home(true);
  int port = prepareHome(home);
  ASSERT_FALSE(::testing::Test::HasFailure());
  VarxProcess varx({"-c"}, home.path());
  CallEnd caller;
  ASSERT_TRUE(caller.answered(port)) << varx.output();
  ASSERT_TRUE(caller.reach(DropPoint::kMidMessage)) << caller.all();
  caller.type("\r");
  ::poll(nullptr, 0, 1300);
  caller.type("+++");
  ::poll(nullptr, 0, 1300);
  caller.type("still here\r\r");
  EXPECT_TRUE(caller.sees("+++")) << caller.all();
  EXPECT_TRUE(caller.sees("still here")) << caller.all();
  EXPECT_TRUE(caller.answers("Entry command:", "S")) << caller.all();
  EXPECT_TRUE(caller.seesPaging("Lobby>")) << caller.all();
  caller.hangUp();
  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(30000), 0) << varx.output();
}

using Case = std::tuple<DropPoint, Leftover>;

class CallEndTable : public ::testing::TestWithParam<Case> {};

TEST_P(CallEndTable, TheNextCallerIsAnswered) {
  auto [point, leftover] = GetParam();
  TempHome home(true);
  int port = prepareHome(home);
  ASSERT_FALSE(::testing::Test::HasFailure());
  VarxProcess varx({"-c"}, home.path());
  CallEnd caller;
  ASSERT_TRUE(caller.answered(port)) << varx.output();
  unsigned seed = 1;
  for (int gapMs : gapsFor(point, leftover)) {
    SCOPED_TRACE("gap " + std::to_string(gapMs) + " ms");
    ASSERT_TRUE(caller.reach(point)) << caller.all();
    caller.hangUpAfter(wireBytes(leftover, seed++));
    ::poll(nullptr, 0, gapMs);
    ASSERT_TRUE(caller.answered(port)) << home.read("trap.log");
  }
  caller.hangUp();
  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(30000), 0) << varx.output();
  std::string trap = home.read("trap.log");
  EXPECT_EQ(trap.find("Carrier-Detect (300)"), std::string::npos) << trap;
}

INSTANTIATE_TEST_SUITE_P(
    DropPointsAndLeftovers, CallEndTable,
    ::testing::Combine(::testing::Values(DropPoint::kInitials, DropPoint::kNewUserQuestion,
                                         DropPoint::kPassword, DropPoint::kMorePrompt,
                                         DropPoint::kMidMessage),
                       ::testing::Values(Leftover::kNone, Leftover::kRandom1K, Leftover::kRandom20K,
                                         Leftover::kOpenSubnegotiation)),
    [](const ::testing::TestParamInfo<Case>& info) {
      return std::string(nameOf(std::get<0>(info.param))) + "_" + nameOf(std::get<1>(info.param));
    });

}  // namespace
}  // namespace varx::test
