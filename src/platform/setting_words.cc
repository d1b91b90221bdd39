/*
 * Turns a setting file into numbered keyword lines, each split into words. The whole file is read
 * into memory, cut at the first Ctrl-Z and walked line by line. A line that begins with '#' goes
 * to the splitter, which hands quoted words to the escape translator and moves on by the count
 * that returns.
 */
#include "platform/setting_words.h"

#include <cstdint>

#include "platform/files.h"

namespace varx {

namespace {
constexpr std::size_t kMaxArgs = 128;
}  // namespace

bool isWordBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::vector<std::string> splitArgs(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (args.size() < kMaxArgs) {
    while (i < line.size() && isWordBlank(line[i])) ++i;
    if (i >= line.size()) break;
    char first = line[i];
    std::string arg;
    if (first == '"' || first == '\'') {
      // The count starts after the opening quote, hence the added 1. For "ab" c it is 3, so i goes
      // from 0 to 4, the blank. Text that touches the closing quote starts a word of its own.
      i += 1 + copyQuoted(arg, line.substr(i + 1), first);
    } else {
      std::size_t end = i;
      while (end < line.size() && !isWordBlank(line[end])) ++end;
      arg.assign(line.substr(i, end - i));
      i = end;
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::size_t copyQuoted(std::string& out, std::string_view in, char quote) {
  out.clear();
  std::size_t i = 0;
  while (i < in.size() && in[i] != quote) {
    char c = in[i++];
    if ((c == '\\' || c == '^') && i < in.size()) {
      char next = in[i++];
      if (c == '\\') {
        switch (next) {
          case 'b':
            c = '\b';
            break;
          case 'f':
            c = '\f';
            break;
          case 'n':
            c = '\n';
            break;
          case 'r':
            c = '\r';
            break;
          case 't':
            c = '\t';
            break;
          default:
            c = next;
        }
      } else if (next == '?') {
        c = 127;
      } else if (next >= '@' && next <= '_') {
        // ^A gives 65 - 64 = 1 and ^[ gives 27. A small letter lies outside the range, so ^a is
        // just a.
        c = static_cast<char>(next - 64);
      } else {
        c = next;
      }
    }
    out += c;
  }
  if (i < in.size()) ++i;  // the closing quote
  return i;
}

std::optional<std::vector<SettingLine>> readSettingLines(const std::string& path,
                                                         std::size_t maxLength) {
  std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(path);
  if (!bytes) return std::nullopt;
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // Ctrl-Z marks the end of a DOS text file.
  text = text.substr(0, text.find('\x1a'));

  std::vector<SettingLine> lines;
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before lines are skipped, so the number matches the line's place in the file.
    ++number;
    // A NUL ends the line as it ends a C string; a line feed's carriage
    // return is blank space to the tokenizer anyway.
    line = line.substr(0, line.find('\0'));
    line = line.substr(0, maxLength);
    if (line.empty() || line[0] != '#') continue;
    SettingLine keywordLine{number, splitArgs(line)};
    if (!keywordLine.words.empty()) lines.push_back(std::move(keywordLine));
  }
  return lines;
}

}  // namespace varx
