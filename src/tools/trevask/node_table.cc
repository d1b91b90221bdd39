/*
 * Cuts the text of nodes.vrx into lines, finds one node's section by its #NODE line, reads it into
 * a NodeSection and writes the file back with that section changed. Reading and rewriting both
 * look at a line through readable() and splitArgs(), so they agree on where a section starts and
 * ends. readSection() feeds the lines to applyLine(), while rewriteNodes() copies the text outside
 * the section as it is and hands the lines inside it to a SectionWriter. The line views point into
 * the caller's text, which must outlive them.
 */
#include "tools/trevask/node_table.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace varx::trevask {

namespace {

constexpr char kEndOfFile = '\x1a';  // DOS editors end text files with Ctrl-Z

// The file cut into lines (each with its line end) before the end-of-file
// mark, and whatever follows the mark.
struct Lines {
  std::vector<std::string_view> lines;
  std::string_view tail;
};

// The mark itself goes into tail, so lines and tail joined give the file back byte for byte. An
// empty file gives no lines.
Lines splitLines(std::string_view file) {
  Lines out;
  std::size_t mark = file.find(kEndOfFile);
  std::string_view body = file.substr(0, mark);
  if (mark != std::string_view::npos) out.tail = file.substr(mark);
  while (!body.empty()) {
    std::size_t end = body.find('\n');
    std::size_t take = end == std::string_view::npos ? body.size() : end + 1;
    out.lines.push_back(body.substr(0, take));
    body.remove_prefix(take);
  }
  return out;
}

// The part of a line the board reads: up to its end, a NUL, or the limit.
std::string_view readable(std::string_view line) {
  line = line.substr(0, line.find('\n'));
  line = line.substr(0, line.find('\0'));
  return line.substr(0, kLineLimit);
}

// A cheap test before the line is split. It also lets #NODENAME through, which is why nodeWords()
// compares the whole first word afterwards.
bool startsWithNode(std::string_view line) {
  return line.size() >= 5 && sameIgnoringCase(line.substr(0, 5), "#NODE");
}

// The words of a #NODE line, or nothing for any other line.
std::optional<std::vector<std::string>> nodeWords(std::string_view line) {
  std::string_view text = readable(line);
  if (!startsWithNode(text)) return std::nullopt;
  std::vector<std::string> words = splitArgs(text);
  if (words.empty() || !sameIgnoringCase(words[0], "#NODE")) return std::nullopt;
  return words;
}

// The settings a section holds, in the order missing ones are added.
enum Setting {
  kBaud,
  kExpire,
  kGroups,
  kDialTimeout,
  kLogin,
  kWaitTimeout,
  kProtocol,
  kPhone,
  kRedial,
  kMailFile,
  kRooms,
  kSettings
};
// Indexed by Setting, so the two lists must keep the same order: settingOf() hands the position
// found here to switches over the enum.
constexpr std::array<std::string_view, kSettings> kKeywords = {
    "#BAUD",     "#EXPIRE", "#GROUP",  "#DIAL_TIMEOUT", "#LOGIN", "#WAIT_TIMEOUT",
    "#PROTOCOL", "#PHONE",  "#REDIAL", "#MAIL_TMP",     "#ROOM"};

int settingOf(std::string_view word) {
  for (int i = 0; i < kSettings; ++i)
    if (sameIgnoringCase(word, kKeywords[i])) return i;
  return -1;
}

// Edit lengths of the one-word settings.
constexpr std::size_t kBaudLength = 6;
constexpr std::size_t kNumberLength = 4;
constexpr std::size_t kRedialLength = 4;

std::string word(const std::vector<std::string>& words, std::size_t index) {
  return index < words.size() ? words[index] : std::string();
}

// A word the board keeps only when it is short enough.
std::string shortWord(const std::vector<std::string>& words, std::size_t index) {
  std::string w = word(words, index);
  return w.size() < kWordLimit ? w : std::string();
}

// Cuts a longer word, whereas shortWord() drops one that is too long: 12345 as #EXPIRE is read as
// 1234, but a 30-character phone number becomes empty.
std::string firstWord(const std::vector<std::string>& words, std::size_t length) {
  return word(words, 1).substr(0, length);
}

// What follows the keyword of a #LOGIN line and its blanks.
std::string loginText(std::string_view line) {
  // Works on the raw line rather than on split words, so quotes and inner blanks of the login text
  // stay as typed.
  std::size_t at = 0;
  while (at < line.size() && !isWordBlank(line[at])) ++at;
  while (at < line.size() && isWordBlank(line[at])) ++at;
  std::string_view rest = line.substr(at);
  while (!rest.empty() && isWordBlank(rest.back())) rest.remove_suffix(1);
  // The keyword and one blank take 7 of the 89 readable characters, so up to 82 can be left and
  // the cut to 80 matters. It can land just after a blank, hence the second trim.
  rest = rest.substr(0, kLoginReadLimit);
  while (!rest.empty() && isWordBlank(rest.back())) rest.remove_suffix(1);
  return std::string(rest);
}

// Puts a #GROUP or #ROOM line into the next entry of the map. Entries go in
// file order, so a line with an empty local name does not take the place of
// the next one.
void addEntry(std::vector<NameEntry>& entries, int& used, const std::vector<std::string>& words,
              bool& tooMany) {
  NameEntry entry{word(words, 1).substr(0, kWordLimit), word(words, 2).substr(0, kWordLimit)};
  if (words.size() < 3) entry.remote = entry.local;
  // Tested before the limit, so a bare keyword neither uses up an entry nor sets tooMany.
  if (entry.empty()) return;
  if (used >= static_cast<int>(entries.size())) {
    tooMany = true;
    return;
  }
  entries[used++] = std::move(entry);
}

// Expects at least one word. A repeated single-value keyword overwrites the value before it, so
// the last one counts, while #GROUP and #ROOM lines add up through the counters, which the caller
// keeps from line to line.
void applyLine(NodeSection& section, std::string_view text, const std::vector<std::string>& words,
               int& groups, int& rooms, ReadNotes& notes) {
  switch (settingOf(words[0])) {
    case kBaud:
      section.baud = firstWord(words, kBaudLength);
      break;
    case kExpire:
      section.expire = firstWord(words, kNumberLength);
      break;
    case kDialTimeout:
      section.dialTimeout = firstWord(words, kNumberLength);
      break;
    case kWaitTimeout:
      section.waitTimeout = firstWord(words, kNumberLength);
      break;
    case kRedial:
      section.redial = firstWord(words, kRedialLength);
      break;
    case kLogin:
      section.login = loginText(text);
      break;
    case kProtocol:
      section.protocol = shortWord(words, 1);
      break;
    case kPhone:
      section.phone = shortWord(words, 1);
      break;
    case kMailFile:
      section.mailFile = shortWord(words, 1);
      break;
    case kGroups:
      addEntry(section.groups, groups, words, notes.tooManyGroups);
      break;
    case kRooms:
      addEntry(section.rooms, rooms, words, notes.tooManyRooms);
      break;
    default:
      break;  // other keywords are the board's business
  }
}

// The text in double quotes; inside them a quote, a backslash or a caret
// would end the word or start an escape, so each gets a backslash.
std::string quoted(std::string_view text) {
  std::string out(1, '"');
  for (char c : text) {
    if (c == '"' || c == '\\' || c == '^') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string nodeLine(const NodeSection& s, std::string_view eol) {
  return "#NODE          " + padded(quoted(s.name), 33) + "  " + quoted(s.region) + " " +
         std::string(eol);
}

std::string mapLines(const std::vector<NameEntry>& entries, std::string_view keyword,
                     std::string_view eol) {
  std::string out;
  for (const NameEntry& entry : entries) {
    // Cleared entries are left out rather than ending the map there; a
    // name without its counterpart stands for both, as it does on reading.
    if (entry.empty()) continue;
    const std::string& remote = entry.remote.empty() ? entry.local : entry.remote;
    out += std::string(keyword) + padded(quoted(entry.local), 33) + "  " + quoted(remote) + " " +
           std::string(eol);
  }
  return out;
}

// A single-value setting gives a line even when its value is empty; a map gives one line per
// filled entry and so may give none. The keywords are spelled out again here and must match
// kKeywords, or the lines would not be read back.
std::string settingLines(const NodeSection& s, int setting, std::string_view eol) {
  auto line = [&](std::string_view head, std::string_view value) {
    return std::string(head) + std::string(value) + " " + std::string(eol);
  };
  switch (setting) {
    case kBaud:
      return line("#BAUD          ", s.baud);
    case kExpire:
      return line("#EXPIRE        ", s.expire);
    case kGroups:
      return mapLines(s.groups, "#GROUP ", eol);
    case kDialTimeout:
      return line("#DIAL_TIMEOUT  ", s.dialTimeout);
    case kLogin:
      return line("#LOGIN         ", s.login);
    case kWaitTimeout:
      return line("#WAIT_TIMEOUT  ", s.waitTimeout);
    case kProtocol:
      return line("#PROTOCOL      ", quoted(s.protocol));
    case kPhone:
      return line("#PHONE         ", quoted(s.phone));
    case kRedial:
      return line("#REDIAL        ", s.redial);
    case kMailFile:
      return line("#MAIL_TMP      ", quoted(s.mailFile));
    case kRooms:
      return mapLines(s.rooms, "#ROOM  ", eol);
    default:
      return {};
  }
}

// New lines follow the file's own line ends.
std::string_view lineEnd(const Lines& lines) {
  for (std::string_view line : lines.lines)
    if (!line.empty() && line.back() == '\n')
      return line.size() >= 2 && line[line.size() - 2] == '\r' ? "\r\n" : "\n";
  return "\n";
}

// Keeps an added line from being glued to a last line that has no line end. Empty output gets
// nothing, so a new file does not start with a blank line.
void endLine(std::string& out, std::string_view eol) {
  if (!out.empty() && out.back() != '\n') out += eol;
}

// Rewrites one section line by line.
class SectionWriter {
 public:
  // A null section means the node is being deleted. The order of calls is start(), then line() for
  // the lines of the old section, then finish(); seen_ tells finish() which settings already have
  // their place.
  SectionWriter(const NodeSection* section, std::string_view eol) : section_(section), eol_(eol) {}

  void start(std::string& out) {
    if (section_ != nullptr) out += nodeLine(*section_, eol_);
  }

  void line(std::string& out, std::string_view line) {
    std::string_view text = readable(line);
    if (text.empty() || text[0] != '#') {
      out += line;
      return;
    }
    std::vector<std::string> words = splitArgs(text);
    int setting = words.empty() ? -1 : settingOf(words[0]);
    if (setting < 0) {
      // Keywords Trevask does not know are kept in an edit but go with the node when it is
      // deleted.
      if (section_ != nullptr) out += line;
      return;
    }
    bool first = !seen_[setting];
    seen_[setting] = true;
    if (section_ == nullptr) return;
    // The maps are written whole where they first stood.
    if ((setting == kGroups || setting == kRooms) && !first) return;
    // Further lines of a repeated single-value keyword get the new value too. Left alone, an old
    // second #BAUD line would win, since the last one counts on reading.
    endLine(out, eol_);
    out += settingLines(*section_, setting, eol_);
  }

  void finish(std::string& out) {
    if (section_ == nullptr) return;
    std::string missing;
    // For a new section no line() has run, so nothing is marked as seen and the settings are
    // written in full.
    for (int setting = 0; setting < kSettings; ++setting)
      if (!seen_[setting]) missing += settingLines(*section_, setting, eol_);
    if (missing.empty()) return;
    endLine(out, eol_);
    out += missing;
  }

 private:
  const NodeSection* section_;
  std::string_view eol_;
  std::array<bool, kSettings> seen_{};
};

}  // namespace

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts are needed: tolower() is undefined for the negative values a plain char can hold.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string normalized(std::string_view text) {
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    // byte is unsigned, so characters from 128 up do not count as control characters. A tab, 'a',
    // two blanks and 'b' come out as 'a b'.
    bool blank = byte < 32 || byte == 127 || c == ' ';
    if (!blank)
      out += c;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::optional<std::string> settingValue(std::string_view file, std::string_view keyword) {
  for (std::string_view line : splitLines(file).lines) {
    std::string_view text = readable(line);
    if (text.empty() || text[0] != '#') continue;
    std::vector<std::string> words = splitArgs(text);
    // A keyword line without a value gives an empty string; nullopt means the keyword was not
    // found at all.
    if (sameIgnoringCase(words[0], keyword)) return word(words, 1);
  }
  return std::nullopt;
}

std::vector<std::string> nodeNames(std::string_view file) {
  std::vector<std::string> names;
  for (std::string_view line : splitLines(file).lines) {
    auto words = nodeWords(line);
    if (!words || words->size() < 2 || (*words)[1].empty()) continue;
    const std::string& name = (*words)[1];
    // Names that differ only in case count as one, as they do in the lookups by name, and the
    // spelling met first is kept.
    bool known = std::any_of(names.begin(), names.end(),
                             [&](const std::string& n) { return sameIgnoringCase(n, name); });
    if (!known) names.push_back(name);
  }
  return names;
}

NodeSection newNodeSection(std::string_view name) {
  NodeSection section;
  section.name = std::string(name);
  section.baud = std::string("1200");  // the board's speed for a node without one
  section.dialTimeout = std::string("60");
  section.waitTimeout = std::string("30");
  section.expire = std::string("21");
  section.redial = std::string("3");
  return section;
}

bool readSection(std::string_view file, std::string_view name, NodeSection& section,
                 ReadNotes& notes) {
  bool found = false;
  int groups = 0, rooms = 0;
  for (std::string_view line : splitLines(file).lines) {
    auto node = nodeWords(line);
    if (!found) {
      if (!node || node->size() < 2 || !sameIgnoringCase((*node)[1], name)) continue;
      found = true;
      // Done only once the node is found, so a failed search leaves the caller's section
      // untouched. It also brings back the full-length empty maps, whose size addEntry() takes as
      // its limit.
      section = NodeSection{};
      section.name = shortWord(*node, 1);
      section.region = shortWord(*node, 2);
      continue;
    }
    if (node) break;
    std::string_view text = readable(line);
    if (text.empty() || text[0] != '#') continue;
    std::vector<std::string> words = splitArgs(text);
    if (!words.empty()) applyLine(section, text, words, groups, rooms, notes);
  }
  return found;
}

// `name` is the name to look for and section->name the one written, so a different name in the
// section renames the node.
std::string rewriteNodes(std::string_view file, std::string_view name, const NodeSection* section) {
  Lines lines = splitLines(file);
  std::string_view eol = lineEnd(lines);
  std::string out;
  SectionWriter writer(section, eol);
  enum { kBefore, kInside, kAfter } state = kBefore;
  for (std::string_view line : lines.lines) {
    auto node = nodeWords(line);
    // finish() must run before this #NODE line is copied, or the missing settings would land in
    // the next node's section. From kAfter on lines are copied, so a second section of the same
    // name stays as it is.
    if (state == kInside && node) {
      writer.finish(out);
      state = kAfter;
    }
    if (state == kBefore && node && node->size() >= 2 && sameIgnoringCase((*node)[1], name)) {
      state = kInside;
      writer.start(out);
      continue;
    }
    if (state == kInside)
      writer.line(out, line);
    else
      out += line;
  }
  if (state == kInside) writer.finish(out);
  if (state == kBefore && section != nullptr) {
    // The new section goes in front of tail, because lines after the Ctrl-Z mark are not read.
    endLine(out, eol);
    writer.start(out);
    writer.finish(out);
  }
  out += lines.tail;
  return out;
}

std::optional<std::string> overlongLine(const NodeSection& section) {
  // Lengths are measured after quoting and padding and include the blank before the line end. A
  // #LOGIN line has 15 characters before the value and 1 after it, so a login of 73 just fits into
  // 89 and one of 74 is reported, although reading keeps up to 80.
  std::string lines = nodeLine(section, "\n");
  for (int setting = 0; setting < kSettings; ++setting)
    lines += settingLines(section, setting, "\n");
  for (std::string_view line : splitLines(lines).lines) {
    line.remove_suffix(1);
    if (line.size() > kLineLimit) return std::string(line);
  }
  return std::nullopt;
}

}  // namespace varx::trevask
