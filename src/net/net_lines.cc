/*
 * Splits the text of a settings file into its '#' lines, passing over the others. The scanner and
 * the text of each line are views into the caller's string, so that string must outlive them; the
 * words are copies. A line's offset, given to a new scanner, starts it at that line again.
 */
#include "net/net_lines.h"

#include <algorithm>

#include "io/input.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/config_reader.h"
#include "store/data_files.h"

namespace varx {

// A Ctrl-Z ends the text, and a start past the end is drawn back to it.
NetLineScanner::NetLineScanner(std::string_view file, std::size_t from)
    : file_(file.substr(0, file.find('\x1a'))), at_(std::min(from, file_.size())) {}

bool NetLineScanner::next(NetLine& line) {
  while (at_ < file_.size()) {
    std::size_t start = at_;
    std::size_t end = file_.find('\n', start);
    if (end == std::string_view::npos) end = file_.size();
    // Moves on before the filters below, so a skipped line is not read again. A last line without
    // a newline leaves this one past the end, which ends the loop.
    at_ = end + 1;
    std::string_view text = file_.substr(start, end - start);
    // A NUL ends the line as it ends a C string.
    text = text.substr(0, text.find('\0')).substr(0, kNetLineLength);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    if (text.empty() || text[0] != '#') continue;
    line.offset = start;
    line.text = text;
    line.words = splitArgs(text);
    return true;
  }
  return false;
}

std::optional<std::string> readHomeFile(const Board& board, std::string_view name) {
  std::optional<std::string> path = findSettingFile(homeDirectory(board), name);
  if (!path) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(*path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool startsIgnoringCase(std::string_view text, std::string_view prefix, std::size_t n) {
  if (text.size() < n || prefix.size() < n) return false;
  return sameIgnoringCase(text.substr(0, n), prefix.substr(0, n));
}

}  // namespace varx
