// The plain words that go on a line at once: the output layer's quick path
// for text that is nothing but printable ASCII.
#pragma once

#include <cstddef>
#include <string_view>

namespace varx {

struct LineOfWords {
  std::size_t size = 0;  // up to the first byte of the word after them
  int words = 0;
};

// The most columns left on a line that plainWordsOnLine works for.
inline constexpr int kPlainLineRoom = 127;

// Of the words at the start of `text` (a run without blanks and the blanks
// after it), those that go out one after another without a wrap on a line
// with `room` columns left, `most` of them at most. A word goes without a
// wrap when its last character lies before the line's last column and its
// blanks fit. A word counts only when all of it is printable ASCII and the
// next word's first character follows its blanks, so that no word splitter
// ends it elsewhere. Nothing when the text starts with a blank or `room` is
// not between 1 and kPlainLineRoom.
LineOfWords plainWordsOnLine(std::string_view text, int room, int most);

}  // namespace varx
