// A long read, byte for byte: a ring that has wrapped, read through with
// paging off (newest first) and on (oldest first, every More prompt
// answered). The bytes were taken from the board as it read a byte at a
// time and wrote one byte to the line at a time; reading in blocks and
// writing in runs must send exactly these. A deliberate change of what
// readers see (a date format, a header) moves the figures: take the new
// ones from the board with that change alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "messages/message_ops.h"
#include "msgops/msgops_fixture.h"

namespace varx::test {
namespace {

constexpr int kMessages = 1600;

// Texts as callers write them, with what the output layer treats apart:
// paragraph breaks, a TAB, words longer than the screen, colour codes,
// graphics characters and a blank line.
std::string varied(std::mt19937& random) {
  static const char* const kPieces[] = {
      "The meeting moves to the library on Thursday, at seven. ",
      "Bring your own disks; the copier is broken again. ",
      "\n ",
      "\tIndented after a TAB. ",
      "Averylongwordthatrunsonandonpastthewidthofanycallersscreenwithoutasinglebreakinit ",
      "Some \x01"
      "cgreen\x01"
      "0 words. ",
      "Box \xb3\xc4\xda\xbf drawing. ",
      "\n\n",
      "Short. ",
  };
  std::uniform_int_distribution<std::size_t> length(250, 410);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::size_t want = length(random);
  std::string text;
  while (text.size() < want) text += kPieces[pick(random)];
  return text + "\n";
}

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// 64-bit FNV-1a.
std::uint64_t fingerprint(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

class LongRead : public MsgBoard {
 protected:
  // Alice fills the sample's 512 KB ring past its end.
  void fill(Board& b) {
    addUser("Alice");
    loginAs("Alice");
    std::mt19937 random(18);
    for (int i = 0; i < kMessages; ++i) post(varied(random));
    ASSERT_GT(b.settings.config.oldestMessage, 1u) << "the ring did not wrap";
  }
  std::string readAs(Board& b, bool reverse) {
    ReadOptions o;
    o.range = ReadOptions::kAll;
    o.reverse = reverse;
    b.caller.flags.exitRequest = 0;
    raw();
    showMessages(b, o);
    b.caller.flags.exitRequest = 0;
    return raw();
  }
};

TEST_F(LongRead, PagingOffNewestFirst) {
  run([&](Board& b) {
    fill(b);
    b.caller.session.screenLines = 0;
    std::string bytes = readAs(b, true);
    EXPECT_EQ(bytes.size(), 539971u);
    EXPECT_EQ(fingerprint(bytes), 10664229162786080534u);
  });
}

TEST_F(LongRead, PagingOnOldestFirstWithEveryMorePrompt) {
  run([&](Board& b) {
    fill(b);
    b.caller.session.screenLines = 23;
    b.caller.session.expert = false;
    answers(std::vector<std::string>(3000, "\r"));
    std::string bytes = readAs(b, false);
    EXPECT_EQ(bytes.size(), 603919u);
    EXPECT_EQ(fingerprint(bytes), 18278133197824392045u);
    EXPECT_EQ(occurrences(bytes, "<[Enter]"), 551);
  });
}

}  // namespace
}  // namespace varx::test
