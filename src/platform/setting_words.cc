/*
 * Splits a line into blank-separated words, where a quoted word may hold blanks and escapes.
 * splitArgs() passes each quoted word to copyQuoted(), whose return value says how far to move on.
 */
#include "platform/setting_words.h"

namespace varx {

namespace {
// Words after the 128th are dropped without notice.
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
      // The 1 is the opening quote; the count covers the closing one, so "ab" moves i by 1 + 3.
      // Text right behind the closing quote starts a new word.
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
    // An escape character that ends the input is kept as itself.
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
        // Control notation: ^A is 65 - 64 = 1. Lower case falls through, so ^a is a plain a.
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

}  // namespace varx
