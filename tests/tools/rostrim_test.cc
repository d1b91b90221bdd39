// rostrim on a real board's user log: accounts are made and the board
// closed, the log resized, and the board opened again to log them in.
#include <algorithm>
#include <functional>

#include "tools_fixture.h"

namespace varx::test {
namespace {

constexpr std::size_t kRecord = LogRecord::kSize;

std::string name(int n) {
  return "User" + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

class RostrimTest : public ToolsTest {
 public:
  // A board with `slots` log slots and accounts User01.. whose calls are
  // 1, 2, ... in that order; the first `permanent` of them are permanent.
  void fill(int slots, int accounts, int permanent) {
    setConfig("#MAXLOGTAB", std::to_string(slots));
    up();
    for (int n = 1; n <= accounts; ++n) ASSERT_GE(addUser(name(n), n, n <= permanent), 0);
    down();
  }
  // The record of `who` in a log file's bytes; empty when it holds none.
  static std::string recordOf(const std::string& log, const std::string& who) {
    for (std::size_t at = 0; at + kRecord <= log.size(); at += kRecord) {
      LogRecord r = LogRecord::decode(std::span<const std::uint8_t, kRecord>(
          reinterpret_cast<const std::uint8_t*>(&log[at]), kRecord));
      if (r.inUse && r.name.view() == who) return log.substr(at, kRecord);
    }
    return "";
  }
  static LogRecord decoded(const std::string& log, std::size_t slot) {
    return LogRecord::decode(std::span<const std::uint8_t, kRecord>(
        reinterpret_cast<const std::uint8_t*>(&log[slot * kRecord]), kRecord));
  }
};

TEST_F(RostrimTest, ShrinkingKeepsTheLatestCallersAndEveryPermanentAccount) {
  // 22 accounts in 30 slots; User01 and User02, the least recent callers,
  // are permanent.
  fill(30, 22, 2);
  std::string oldLog = bytesOf("log.dat");

  // The list of 22 accounts stops once for a key after 20 of them.
  ToolRun run = rostrim("10\n y");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(has(run.output,
                  "There are a total of 30 log entries of which 22 are in use\n"
                  "And 2 are permanent log entries\n"))
      << run.output;
  EXPECT_EQ(occurrences(run.output, "\nPress any key to continue "), 1);
  EXPECT_TRUE(has(run.output, "It MUST be set to 10 before re-configuring!!\n"));
  EXPECT_EQ(sizeOf("log.dat"), 10 * static_cast<long>(kRecord));
  EXPECT_EQ(bytesOf("log.old"), oldLog);
  EXPECT_FALSE(exists("log.new"));
  EXPECT_FALSE(anyTableLeft());

  // Kept: the two permanent accounts and the eight latest callers, each
  // record as it was; the others are listed after the purge line.
  std::vector<int> kept = {1, 2, 15, 16, 17, 18, 19, 20, 21, 22};
  std::size_t purgeLine = run.output.find("\nThe following will be purged\n");
  ASSERT_NE(purgeLine, std::string::npos) << run.output;
  for (int n = 1; n <= 22; ++n) {
    SCOPED_TRACE(name(n));
    bool keeps = std::find(kept.begin(), kept.end(), n) != kept.end();
    std::size_t listed = run.output.find("   " + name(n) + " ");
    ASSERT_NE(listed, std::string::npos);
    EXPECT_EQ(listed < purgeLine, keeps);
    EXPECT_EQ(recordOf(bytesOf("log.dat"), name(n)), keeps ? recordOf(oldLog, name(n)) : "");
  }
  EXPECT_TRUE(
      has(run.output, "Slot #   0   User22                             Call #   22     \n"));
  EXPECT_TRUE(has(run.output, "   User01                             Call #    1   P \n"));

  setConfig("#MAXLOGTAB", "10");
  up();
  for (int n = 1; n <= 22; ++n) {
    bool keeps = std::find(kept.begin(), kept.end(), n) != kept.end();
    EXPECT_EQ(logsIn(name(n)), keeps) << name(n);
  }
  EXPECT_EQ(board().settings.config.callCount, 22u);
  down();
}

// Empty slots carry call number 0 or whatever their last account had; they
// never push out an account, however few calls it made.
TEST_F(RostrimTest, EmptySlotsNeverPushOutAnAccount) {
  fill(30, 5, 0);
  ToolRun run = rostrim("10\ny");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(has(run.output, "The following will be purged"));
  setConfig("#MAXLOGTAB", "10");
  up();
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(logsIn(name(n))) << name(n);
  down();
}

TEST_F(RostrimTest, GrowingAppendsEmptySlotsAfterTheOldOnes) {
  fill(20, 3, 1);
  std::string oldLog = bytesOf("log.dat");
  ToolRun run = rostrim("26\ny");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(has(run.output, "\nSpace for 6 new log entries will be added\n")) << run.output;
  std::string log = bytesOf("log.dat");
  ASSERT_EQ(log.size(), 26 * kRecord);
  EXPECT_EQ(log.substr(0, oldLog.size()), oldLog);
  for (std::size_t slot = 20; slot < 26; ++slot) {
    LogRecord r = decoded(log, slot);
    EXPECT_FALSE(r.inUse || r.permanent || r.aide || r.sysop || r.node) << slot;
    EXPECT_TRUE(r.name.empty() && r.initials.empty() && r.password.empty()) << slot;
  }

  setConfig("#MAXLOGTAB", "26");
  up();
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(logsIn(name(n))) << name(n);
  EXPECT_EQ(std::count_if(board().store.logTab.begin(), board().store.logTab.end(),
                          [](const LogTabEntry& e) { return e.nameHash == 0; }),
            23);
  down();
}

// A log of one record has no second record to model empty slots on; they
// are all zero.
TEST_F(RostrimTest, GrowingALogOfOneRecordAddsZeroRecords) {
  LogRecord solo;
  solo.name = "Solo";
  solo.inUse = true;
  solo.permanent = true;
  auto bytes = encodeRecord(solo);
  home().write("log.dat", std::string(bytes.begin(), bytes.end()));
  ToolRun run = rostrim("3\ny");
  ASSERT_EQ(run.status, 0) << run.output;
  std::string log = bytesOf("log.dat");
  ASSERT_EQ(log.size(), 3 * kRecord);
  EXPECT_EQ(log.substr(0, kRecord), std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(log.substr(kRecord), std::string(2 * kRecord, '\0'));
}

TEST_F(RostrimTest, RefusalsAndDeclinesLeaveEveryFileAsItWas) {
  struct Case {
    const char* name;
    std::function<void(RostrimTest&)> prepare;
    const char* input;
    int status;
    const char* says;
  } cases[] = {
      {"a log.old from an earlier run", [](RostrimTest& t) { t.home().write("log.old", "x"); },
       "10\ny", 1, "log.old found - Aborting!\a\n"},
      // Three permanent accounts: 3 slots would leave none for a new user.
      {"sizes that cannot be", nullptr, "3\n0\n20\nabc\n40000\nq\n", 0, "You can't do that!\n"},
      {"the smallest size, declined", nullptr, "4\nn", 0, "\nIs this Ok? (y/n) n\b"},
      {"declined with Enter", nullptr, "30\n\r", 0, "\nIs this Ok? (y/n) n\b"},
      {"no answer at all", nullptr, "", 0, "or q to quit "},
      {"log.dat not whole records",
       [](RostrimTest& t) { t.home().write("log.dat", t.bytesOf("log.dat") + "0123456789"); },
       "10\ny", 1, "log.dat holds 21990 bytes, not a whole number of 1099-byte records"},
      {"no #MAXLOGTAB", [](RostrimTest& t) { t.dropConfig("#MAXLOGTAB"); }, "10\ny", 1,
       "Read error on config.vrx, aborting!\a\n"},
      {"no config.vrx", [](RostrimTest& t) { fs::remove(t.home().file("config.vrx")); }, "10\ny", 1,
       "Could not open config.vrx\a\n"},
      {"no log.dat", [](RostrimTest& t) { fs::remove(t.home().file("log.dat")); }, "10\ny", 1,
       "Could not open log.dat\a\n"},
  };
  fill(20, 5, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot original = snapshot();
    if (c.prepare) c.prepare(*this);
    Snapshot prepared = snapshot();
    ToolRun run = rostrim(c.input);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_TRUE(has(run.output, c.says)) << run.output;
    EXPECT_TRUE(snapshot() == prepared) << "files changed";
    if (std::string(c.name) == "sizes that cannot be") {
      EXPECT_EQ(occurrences(run.output, "You can't do that!\n"), 5);
    }
    for (const auto& [file, bytes] : original) home().write(file, bytes);
    fs::remove(home().file("log.old"));
  }
}

// The answer to "Is this Ok?" is not echoed: after the "n" and the
// backspace comes the next text, or nothing at all.
TEST_F(RostrimTest, TheConfirmationEchoesNoAnswer) {
  fill(20, 5, 3);
  const std::pair<const char*, const char*> cases[] = {
      {"4\nn", "(y/n) n\b"},
      {"30\n\r", "(y/n) n\b"},
      {"10\ny", "(y/n) n\b\nWriting  "},
  };
  for (const auto& [input, shown] : cases) {
    SCOPED_TRACE(input);
    ToolRun run = rostrim(input);
    EXPECT_EQ(run.status, 0) << run.output;
    std::size_t at = run.output.find("(y/n) n\b");
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.substr(at, std::string(shown).size()), shown);
    if (std::string(shown) == "(y/n) n\b") {
      EXPECT_EQ(run.output.substr(at), shown);
    }
  }
}

TEST_F(RostrimTest, AFailureOnTheWayLeavesTheOldLogAndTablesInPlace) {
  struct Case {
    const char* name;
    ToolLimits limits;
    bool readOnly;
    const char* says;
  } cases[] = {
      {"disk full while writing", {5000, false}, false, "Write error on log.new"},
      {"home directory read-only", {-1, true}, true, "Could not create log.new\a\n"},
  };
  fill(20, 12, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot original = snapshot();
    if (c.readOnly) makeReadOnly(".");
    ToolRun run = rostrim("10\n y", c.limits);
    if (c.readOnly) makeWritable(".");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run.output, c.says)) << run.output;
    EXPECT_TRUE(snapshot() == original) << "files changed";
  }
  up();
  for (int n = 1; n <= 12; ++n) EXPECT_TRUE(logsIn(name(n))) << name(n);
  down();
}

}  // namespace
}  // namespace varx::test
