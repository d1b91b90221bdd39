// bulkfit on a real board's message file: the board is filled and closed,
// the file resized, and the board opened again to read what survived.
#include <algorithm>
#include <functional>
#include <random>

#include "clock/format_time.h"
#include "tools_fixture.h"

namespace varx::test {
namespace {

constexpr const char* kRing = "msgs/msg.dat";

class BulkfitTest : public ToolsTest {
 public:
  // A board with a ring of `k` KB that has wrapped, holding `count`
  // messages of `size` characters; what it holds.
  std::vector<StoredMessage> fill(int k, int count, std::size_t size) {
    setConfig("#MESSAGEK", std::to_string(k));
    setConfig("#NMESSAGES", "200");
    up();
    for (int i = 0; i < count; ++i) post(textOf(i, size + i % 7));
    std::vector<StoredMessage> held = messages();
    down();
    return held;
  }
  // Opens the board again on a ring of `k` KB, as the sysop is told to.
  void reopen(int k) {
    setConfig("#MESSAGEK", std::to_string(k));
    up();
  }
};

// The messages of a ring laid out from offset 0 lie in ascending order,
// each right after the one before.
void expectPackedFromStart(const std::vector<StoredMessage>& held) {
  ASSERT_FALSE(held.empty());
  EXPECT_EQ(held.front().location, 0u);
  for (std::size_t i = 1; i < held.size(); ++i)
    EXPECT_GT(held[i].location, held[i - 1].location) << held[i];
}

TEST_F(BulkfitTest, GrowingKeepsEveryMessageInAscendingOrderFromOffsetZero) {
  std::vector<StoredMessage> before = fill(8, 60, 300);
  ASSERT_GT(before.size(), 10u);
  ASSERT_LT(before.back().location, before.front().location) << "the ring has not wrapped";
  std::string oldRing = bytesOf(kRing);

  ToolRun run = bulkfit("12\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(has(run.output, "#MESSAGEK MUST be set to 12 and\n")) << run.output;
  EXPECT_TRUE(has(run.output, "#NMESSAGES SHOULD be set to 60 before re-configuring!!\n"));
  EXPECT_FALSE(has(run.output, "Is this OK?"));
  EXPECT_EQ(sizeOf(kRing), 12 * 1024);
  EXPECT_EQ(bytesOf("msgs/msg.old"), oldRing);
  EXPECT_FALSE(exists("msgs/msg.new"));
  EXPECT_FALSE(anyTableLeft());

  reopen(12);
  std::vector<StoredMessage> after = messages();
  EXPECT_EQ(after, before);
  expectPackedFromStart(after);
  // The head is right after the newest message: the next one is numbered
  // on from it and overwrites nothing.
  std::uint32_t next = post("Written after the resize");
  EXPECT_EQ(next, before.back().number + 1);
  after = messages();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
  EXPECT_EQ(after.back().text, "Written after the resize");
  down();

  // Until the sysop has removed msg.old, another run stops at once.
  run = bulkfit("16\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(has(run.output, "msg.old found - Aborting!\a\n")) << run.output;
}

// When the head has just covered the start byte of a long message, the
// rest of that message lies between the newest message and the oldest
// whole one, longer than a search for the next start byte of a few KB
// would reach. The messages behind it are kept all the same.
TEST_F(BulkfitTest, GrowingKeepsTheMessagesBehindALongRemnant) {
  setConfig("#MESSAGEK", "16");
  up();
  const std::size_t big = 5000;
  // Messages 2 to 6 all have one-digit numbers, so they share one overhead.
  std::uint32_t before1 = board().settings.config.writePosition;
  post(textOf(0, big));
  std::size_t overhead = board().settings.config.writePosition - before1 - big;
  for (int i = 1; i < 4; ++i) post(textOf(i, big));
  std::uint32_t head = board().settings.config.writePosition;
  std::uint32_t target = UINT32_MAX;
  for (const StoredMessage& m : messages()) {
    if (m.location > head) target = std::min(target, m.location);
  }
  ASSERT_NE(target, UINT32_MAX);
  // Ends two bytes past the start byte of the next whole message.
  post(textOf(9, target + 2 - head - overhead));
  std::vector<StoredMessage> before = messages();
  ASSERT_GE(before.size(), 3u);
  down();

  std::string ring = bytesOf(kRing);
  std::size_t newestEnd = board().settings.config.writePosition;
  std::size_t next = ring.find('\xff', newestEnd);
  if (next == std::string::npos) next = ring.find('\xff') + ring.size();
  ASSERT_GT(next - newestEnd, 4100u) << "no long remnant after the newest message";

  ToolRun run = bulkfit("32\n");
  ASSERT_EQ(run.status, 0) << run.output;
  reopen(32);
  EXPECT_EQ(messages(), before);
  down();
}

TEST_F(BulkfitTest, ShrinkingKeepsTheNewestMessagesThatFitAfterTheSysopSaysSo) {
  // The oldest message kept is shown with the board's own date letters.
  const std::string dateStamp = "%a%A%b%B%c %d%D%H%I%j%m%M%p%R%S%U%w%W%x%X%y%Y%%";
  setConfig("#DATESTAMP", "\"" + dateStamp + "\"");
  std::vector<StoredMessage> before = fill(16, 80, 300);
  ASSERT_GT(before.size(), 30u);

  ToolRun run = bulkfit("8\nY\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(has(run.output, "\nVerifying NEWK as 8\n8192 Bytes is the new limit\n"));
  EXPECT_TRUE(has(run.output, "#MESSAGEK MUST be set to 8 and\n"));
  EXPECT_EQ(sizeOf(kRing), 8 * 1024);

  reopen(8);
  std::vector<StoredMessage> after = messages();
  ASSERT_FALSE(after.empty());
  ASSERT_LT(after.size(), before.size());
  EXPECT_TRUE(std::equal(after.begin(), after.end(), before.end() - after.size()))
      << "not the newest messages";
  expectPackedFromStart(after);

  // They fill the new size as far as they can: the next older one (with
  // its start byte) would not have fitted as well.
  const StoredMessage& oldest = after.front();
  auto inOldRing = std::find(before.begin(), before.end(), oldest);
  ASSERT_NE(inOldRing, before.begin());
  // Messages lay one after the other in the old ring too.
  std::uint32_t olderBytes =
      (inOldRing->location + 16 * 1024 - (inOldRing - 1)->location) % (16 * 1024);
  std::uint32_t used = board().settings.config.writePosition;
  EXPECT_LT(used, 8192u);
  EXPECT_GE(used + olderBytes, 8192u);

  // The sysop was shown that oldest message: its date and its text.
  std::time_t date = std::stol(oldest.date);
  std::tm tm{};
  gmtime_r(&date, &tm);
  std::string shown = "\nOldest Message: \n" + formatTime(tm, 200, dateStamp) + "\n" +
                      oldest.text.substr(0, 59) + "\nIs this OK? (Y/N) ";
  EXPECT_TRUE(has(run.output, shown)) << run.output;
  down();
}

TEST_F(BulkfitTest, ShrinkingWhenEverythingFitsAsksNothingAndKeepsAll) {
  std::vector<StoredMessage> before = fill(16, 3, 200);
  ToolRun run = bulkfit("8\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(has(run.output, "Is this OK?"));
  reopen(8);
  EXPECT_EQ(messages(), before);
  down();
}

// Each of these ends without touching anything: the files are as they were.
TEST_F(BulkfitTest, RefusalsAndDeclinesLeaveEveryFileAsItWas) {
  struct Case {
    const char* name;
    std::function<void(BulkfitTest&)> prepare;
    std::vector<std::string> args;
    const char* input;
    int status;
    const char* says;
  } cases[] = {
      {"a msg.old from an earlier run",
       [](BulkfitTest& t) { t.home().write("msgs/msg.old", "x"); },
       {},
       "8\n",
       1,
       "msg.old found - Aborting!\a\n"},
      {"sizes that cannot be", nullptr, {}, "16\n0\n5000\n12k\nq\n", 0, "You can't do that!\n"},
      {"the purge declined", nullptr, {}, "1\nN\nQ\n", 0, "Is this OK? (Y/N) "},
      {"no answer at all", nullptr, {}, "", 0, "or q to quit "},
      {"msg.dat not the size of #MESSAGEK",
       [](BulkfitTest& t) { t.setConfig("#MESSAGEK", "15"); },
       {},
       "8\n",
       1,
       "holds 16384 bytes, but #MESSAGEK 15 makes it 15360 - Aborting!\a\n"},
      {"a keyword missing",
       [](BulkfitTest& t) { t.dropConfig("#DATESTAMP"); },
       {},
       "8\n",
       1,
       "Missing a keyword! Aborting\a\n"},
      {"no config.vrx",
       [](BulkfitTest& t) { fs::remove(t.home().file("config.vrx")); },
       {},
       "8\n",
       1,
       "Could not open config.vrx\a\n"},
      {"no msg.dat",
       [](BulkfitTest& t) { fs::remove(t.home().file(kRing)); },
       {},
       "8\n",
       1,
       "Could not open msgs/msg.dat\a\n"},
      {"an unknown argument",
       nullptr,
       {"-x"},
       "8\n",
       0,
       "\nUsage: bulkfit {-d | -fn.nn}\nWhere: -d      => debug mode\n"},
      {"the debug listing refused", nullptr, {"-d"}, "32\nn\n", 2, "is this ok? "},
      {"a table too small for the ring",
       nullptr,
       {"-f0.01"},
       "32\n",
       3,
       "Maximum messages for table EXCEEDED!\a\nUse the -f command line option\n"},
  };
  fill(16, 80, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot original = snapshot();
    if (c.prepare) c.prepare(*this);
    Snapshot prepared = snapshot();
    ToolRun run = bulkfit(c.input, c.args);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_TRUE(has(run.output, c.says)) << run.output;
    EXPECT_TRUE(snapshot() == prepared) << "files changed";
    if (std::string(c.name) == "sizes that cannot be") {
      EXPECT_EQ(occurrences(run.output, "You can't do that!\n"), 4);
    }
    // Back to the board as it was.
    for (const auto& [name, bytes] : original) home().write(name, bytes);
    fs::remove(home().file("msgs/msg.old"));
  }
}

// A disk that fills up, or a directory bulkfit may not write: it stops with
// the old ring and the board's saved tables as they were, and the board
// opens on them as before.
TEST_F(BulkfitTest, AFailureOnTheWayLeavesTheOldRingAndTablesInPlace) {
  struct Case {
    const char* name;
    const char* input;
    ToolLimits limits;
    const char* readOnly;
    int status;
    const char* says;
  } cases[] = {
      {"disk full while copying", "8\nY\n", {4000, false}, nullptr, 3, "Write error on msg.new\n"},
      {"disk full while growing",
       "64\n",
       {20000, false},
       nullptr,
       3,
       "Write Error during expansion!\n"},
      {"message directory read-only",
       "64\n",
       {-1, true},
       "msgs",
       1,
       "Could not create msgs/msg.new\a\n"},
  };
  std::vector<StoredMessage> before = fill(16, 80, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot original = snapshot();
    if (c.readOnly) makeReadOnly(c.readOnly);
    ToolRun run = bulkfit(c.input, {}, c.limits);
    if (c.readOnly) makeWritable(c.readOnly);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_TRUE(has(run.output, c.says)) << run.output;
    EXPECT_TRUE(snapshot() == original) << "files changed";
  }
  up();
  EXPECT_EQ(messages(), before);
  down();
}

// Damage in the ring: a header whose number is no number, a stray start
// byte inside a text, a header cut short by zero bytes. The tool reads on
// past each, and keeps what the board itself could read, except the
// message that the stray start byte cut in two.
TEST_F(BulkfitTest, DamagedHeadersArePassedOverAndTheRestKept) {
  std::vector<StoredMessage> held = fill(16, 40, 200);
  ASSERT_GT(held.size(), 10u);
  std::string ring = bytesOf(kRing);
  const StoredMessage& badNumber = held[2];
  const StoredMessage& cut = held[5];
  const StoredMessage& shortHeader = held[8];
  ring[badNumber.location + 3] = 'x';
  ring[cut.location + 100] = '\xff';
  std::size_t fields = ring.find('\0', shortHeader.location + 3) + 1;
  for (std::size_t i = fields; i < fields + 20; ++i) ring[i] = '\0';
  home().write(kRing, ring);

  // What the board reads from the damaged ring when it builds its index.
  for (const char* table : {"etc.tab", "log.tab", "msg.tab", "room.tab"})
    fs::remove(home().file(table));
  up();
  std::vector<StoredMessage> readable = messages();
  down();
  std::erase_if(readable, [&](const StoredMessage& m) { return m.number == cut.number; });
  ASSERT_TRUE(std::none_of(readable.begin(), readable.end(),
                           [&](const StoredMessage& m) { return m.number == badNumber.number; }));

  ToolRun run = bulkfit("32\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(has(run.output, "damaged or repeated message headers passed over")) << run.output;
  reopen(32);
  EXPECT_EQ(messages(), readable);
  down();
}

// Rings of random bytes: bulkfit finishes with an answer, never a crash.
TEST_F(BulkfitTest, RandomBytesNeverCrashIt) {
  setConfig("#MESSAGEK", "4");
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::string ring(4096, '\0');
    const std::string alphabet = std::string("\xff\0M0123456789DRLTA", 18);
    for (char& c : ring)
      c = random() % 3 == 0 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
    home().write(kRing, ring);
    fs::remove(home().file("msgs/msg.old"));
    ToolRun run = bulkfit(seed % 2 ? "8\n" : "1\nY\n");
    EXPECT_TRUE(run.status == 0 || run.status == 3) << run.status << "\n" << run.output;
  }
}

}  // namespace
}  // namespace varx::test
