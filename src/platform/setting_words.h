// The words of a line of a .vrx setting file (and of any command line typed
// in that syntax): blanks between words, and quoted words whose escapes are
// translated; and the keyword lines of such a file. Shared by the board and
// the tools that read its files.
#pragma once

#include <cstddef>
#include <optional>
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

// One keyword line of a setting file.
struct SettingLine {
  int number = 0;  // counting every line of the file from 1
  std::vector<std::string> words;
};

// How much of a line of config.vrx is read.
inline constexpr std::size_t kConfigLineLength = 89;

// The keyword lines (those that begin with '#') of the file at `path`, each
// cut to `maxLength` characters before it is split; nothing when the file
// cannot be read.
std::optional<std::vector<SettingLine>> readSettingLines(const std::string& path,
                                                         std::size_t maxLength);

}  // namespace varx
