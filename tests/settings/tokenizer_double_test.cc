// Stands in for the line tokenizer of io/input.cc until the real one is
// merged (then this file goes): words split at blanks, quoted words with the
// quotes' escapes. Weak, so that it never clashes with the real one when the
// link brings that in.
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "io/input.h"

namespace varx {

__attribute__((weak)) std::size_t copyQuoted(std::string& out, std::string_view in, char quote) {
  std::size_t i = 0;
  while (i < in.size()) {
    char c = in[i++];
    if (c == quote) break;
    if (c == '\\' && i < in.size()) {
      char e = in[i++];
      switch (e) {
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
          c = e;
      }
    } else if (c == '^' && i < in.size()) {
      char e = in[i++];
      c = e == '?' ? '\x7f' : (e >= '@' && e <= '_') ? static_cast<char>(e - 64) : e;
    }
    out += c;
  }
  return i;
}

__attribute__((weak)) std::vector<std::string> splitArgs(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (words.size() < 128) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i == line.size()) break;
    std::string word;
    if (line[i] == '"' || line[i] == '\'') {
      i += 1 + copyQuoted(word, line.substr(i + 1), line[i]);
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
        word += line[i++];
    }
    words.push_back(word);
  }
  return words;
}

}  // namespace varx
