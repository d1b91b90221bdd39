/*
 * Reads four keyword lines from the configuration file and turns the message path into a directory
 * name. A line starting with # is split into a keyword and the first word after it, which may be
 * quoted; the rest of the line is ignored. The caller's settings are filled in line by line, so
 * they may be partly changed when a keyword turns out to be missing. The directory is worked out
 * separately, from settings already read.
 */
#include "tools/bulkfit/settings.h"

#include <array>
#include <string_view>

#include "platform/files.h"
#include "platform/text.h"

namespace varx::bulkfit {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

// A quoted word: escapes are translated and the quotes dropped.
std::string unquote(std::string_view text, char quote) {
  std::string out;
  // Starts past the opening quote; without a closing quote the word runs to the end of the text.
  for (std::size_t i = 1; i < text.size() && text[i] != quote; ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      c = text[++i];
      switch (c) {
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
          break;
      }
    } else if (c == '^' && i + 1 < text.size()) {
      c = text[++i];
      // A caret makes a control character: ^A is 65 - 64 = 1 and ^? is 127. Before other
      // characters the caret is just dropped.
      if (c == '?')
        c = 127;
      else if (c >= '@' && c <= '_')
        c = static_cast<char>(c - 64);
    }
    out += c;
  }
  return out;
}

// The first word of `text`.
std::string word(std::string_view text) {
  text = skipBlanks(text);
  if (!text.empty() && (text.front() == '"' || text.front() == '\''))
    return unquote(text, text.front());
  std::size_t end = 0;
  while (end < text.size() && !isBlank(text[end])) ++end;
  return std::string(text.substr(0, end));
}

// A number by its leading digits; anything else reads as 0.
long leadingNumber(std::string_view text) {
  long value = 0;
  for (char c : text) {
    // The cap is tested before each digit is added, so the result is at most 1,000,000,009 and
    // fits a 32-bit long.
    if (c < '0' || c > '9' || value > 100'000'000) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string withoutTrailing(std::string text) {
  // File names are joined to the path later, so "C:\MSG\" is stored as "C:\MSG".
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\\'))
    text.pop_back();
  return text;
}

}  // namespace

SettingsRead readSettings(const std::string& path, Settings& out) {
  auto bytes = readWholeFile(path);
  if (!bytes) return SettingsRead::kNoFile;
  static constexpr std::array<std::string_view, 4> kKeywords = {"#MESSAGEK", "#NMESSAGES",
                                                                "#MSGPATH", "#DATESTAMP"};
  std::array<bool, 4> seen{};
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() != '#') continue;
    std::size_t keywordEnd = 0;
    while (keywordEnd < line.size() && !isBlank(line[keywordEnd])) ++keywordEnd;
    std::string_view keyword = line.substr(0, keywordEnd);
    std::string value = word(line.substr(keywordEnd));
    for (std::size_t k = 0; k < kKeywords.size(); ++k) {
      if (!sameIgnoringCase(keyword, kKeywords[k])) continue;
      // A keyword given twice keeps its last value, and one without a value still counts as
      // present.
      seen[k] = true;
      switch (k) {
        case 0:
          out.messageK = leadingNumber(value);
          break;
        case 1:
          out.nMessages = leadingNumber(value);
          break;
        case 2:
          out.msgPath = withoutTrailing(value);
          break;
        case 3:
          out.dateStamp = value;
          break;
      }
    }
  }
  for (bool s : seen) {
    if (!s) return SettingsRead::kMissingKeyword;
  }
  return SettingsRead::kOk;
}

std::string messageDirectory(const Settings& settings) {
  if (settings.msgPath.empty()) return ".";
  // A path that cannot be mapped is used as written, and the mapped path is returned even when
  // nothing is found there.
  std::string mapped = mapDosPath(settings.msgPath, DriveTable{}).value_or(settings.msgPath);
  return findExisting(mapped).value_or(mapped);
}

}  // namespace varx::bulkfit
