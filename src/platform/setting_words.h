// The words of a line of a .vrx setting file (and of any command line typed
// in that syntax): blanks between words, and quoted words whose escapes are
// translated. Shared by the board and the tools that read its files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varx {

// A blank between words: space, tab, and the line and page ends.
bool isWordBlank(char c);
// Splits a line into at most 128 words; quoted words keep their blanks.
std::vector<std::string> splitArgs(std::string_view line);
// Copies `in` up to the closing `quote`, translating escapes; returns the
// characters consumed (with the closing quote when there is one).
std::size_t copyQuoted(std::string& out, std::string_view in, char quote);

}  // namespace varx
