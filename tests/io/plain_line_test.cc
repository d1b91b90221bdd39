// The plain words that fill a line at once, against putting them out one
// word at a time.
#include "io/plain_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace varx::test {
namespace {

bool plainAscii(char c) {
  return c >= ' ' && c <= '~';
}

// Word by word: a run without blanks and the blanks after it, taken while
// its last character lies before the line's last column and its blanks
// fit, and while the next word's first character follows it.
LineOfWords wordByWord(const std::string& text, int room, int most) {
  LineOfWords line;
  if (room < 1 || room > kPlainLineRoom || text.empty() || text[0] == ' ') return line;
  while (line.words < most) {
    std::size_t i = line.size;
    while (i < text.size() && text[i] != ' ' && plainAscii(text[i])) ++i;
    const std::size_t last = i - 1;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == line.size || i >= text.size() || !plainAscii(text[i]) || text[i - 1] != ' ') break;
    if (static_cast<int>(last) + 2 >= room || static_cast<int>(i) > room) break;
    line.size = i;
    ++line.words;
  }
  return line;
}

TEST(PlainLine, TakesTheWordsThatPuttingThemOutOneByOneWould) {
  // Mostly words and blanks, now and then what ends a plain run.
  const std::string alphabet = "aaaaaaaaaaaabcd.,'~      \n\x01\x7f\xe9\t";
  std::mt19937 random(18);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 300);
  std::uniform_int_distribution<int> room(-1, kPlainLineRoom + 2);
  std::uniform_int_distribution<int> most(1, 40);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
    // Long plain stretches too, as message text has them.
    if (round % 2 == 0)
      for (char& c : text)
        if (!plainAscii(c)) c = 'x';
    const int r = room(random);
    const int m = round % 3 == 0 ? 1000 : most(random);
    LineOfWords want = wordByWord(text, r, m);
    LineOfWords got = plainWordsOnLine(text, r, m);
    ASSERT_EQ(got.size, want.size) << "room " << r << " most " << m << " [" << text << "]";
    ASSERT_EQ(got.words, want.words) << "room " << r << " most " << m << " [" << text << "]";
  }
}

}  // namespace
}  // namespace varx::test
