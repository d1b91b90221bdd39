// The lines of nodes.vrx and route.vrx: each cut to 89 characters, only
// those that begin with '#' counted, with where each begins in the file so
// that a reader can come back to one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varx {

inline constexpr std::size_t kNetLineLength = 89;

struct NetLine {
  std::size_t offset = 0;  // of the line's first byte in the file
  std::string_view text;   // cut, without its line end
  std::vector<std::string> words;
};

class NetLineScanner {
 public:
  explicit NetLineScanner(std::string_view file, std::size_t from = 0);
  // The next keyword line; false at the end of the file.
  bool next(NetLine& line);
  // Where the line after the last one returned begins.
  std::size_t position() const { return at_; }

 private:
  std::string_view file_;
  std::size_t at_;
};

// The whole file `name` of the home directory, found without regard to
// case; nothing when it cannot be read.
class Board;
std::optional<std::string> readHomeFile(const Board& board, std::string_view name);

// Whether the first `n` characters of `text` equal those of `prefix`,
// without regard to case.
bool startsIgnoringCase(std::string_view text, std::string_view prefix, std::size_t n);

}  // namespace varx
