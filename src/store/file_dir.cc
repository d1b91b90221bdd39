/*
 * Decides which file names are acceptable and lists the files of a directory that match a
 * DOS-style pattern. buildFileDir reads the directory entry by entry, drops hidden and special
 * files with hiddenOrSpecial, compares the rest through wildMatch, and has makeEntry format each
 * one kept as a ready line; the entries are then sorted. Names are compared and shown in
 * lowercase, while the spelling on disk is kept for reaching the file. checkFileName stands apart
 * and works on the name alone, without looking at the disk.
 */
#include "store/file_dir.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "board/board.h"
#include "platform/date_format.h"
#include "platform/files.h"

namespace varx {

namespace {

constexpr std::string_view kBadCharacters = " '\"/\\[]:|<>+=;,";
constexpr std::array<std::string_view, 11> kDevices = {
    "CON", "AUX", "COM1", "COM2", "COM3", "COM4", "LPT1", "PRN", "LPT2", "LPT3", "NUL"};
constexpr std::array<std::string_view, 8> kReserved = {"LOG.DAT",      "MSG.DAT",  "GRP.DAT",
                                                       "CONFIG.VRX",   "HALL.DAT", "ROOM.DAT",
                                                       "FILEINFO.VRX", "CLOCK$"};

bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

int lower(int c) {
  return std::tolower(c & 0xff);
}

// The set that starts at pattern[at] (just after the '['): whether it holds
// `c`, and where the pattern goes on. False in `closed` when the ']' is
// missing.
struct SetMatch {
  bool matches = false;
  bool closed = false;
  std::size_t next = 0;
};

// Expects c in lowercase already, and lowers only the pattern. Members are single characters or
// ranges, and a leading '!' turns the result round: "[!a-c]" matches 'd' but not 'b'.
SetMatch matchSet(std::string_view pattern, std::size_t at, int c) {
  SetMatch result;
  bool negate = at < pattern.size() && pattern[at] == '!';
  if (negate) ++at;
  bool inSet = false;
  while (at < pattern.size()) {
    if (pattern[at] == ']') {
      result.closed = true;
      result.next = at + 1;
      result.matches = inSet != negate;
      return result;
    }
    int first = lower(pattern[at]);
    // A '-' just before the ']' is an ordinary character, so "[a-]" holds 'a' and '-'.
    if (at + 2 < pattern.size() && pattern[at + 1] == '-' && pattern[at + 2] != ']') {
      int last = lower(pattern[at + 2]);
      if (c >= first && c <= last) inSet = true;
      at += 3;
    } else {
      if (c == first) inSet = true;
      ++at;
    }
  }
  return result;
}

std::string lowerName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(lower(c));
  return out;
}

// Hidden files, everything that is not a plain file, and the directory
// entries "." and "..".
bool hiddenOrSpecial(const std::string& dir, const char* name) {
  std::string path = joinPath(dir, name);
  struct stat st;
  if (name[0] == '.' || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  std::optional<DosAttributes> attributes = fileAttributes(path);
  return !attributes || attributes->hidden;
}

// A time as DOS packs it for a file: two-second steps.
std::uint16_t dosTime(const std::tm& when) {
  // For 13:45:30 this gives 26624 + 1440 + 15 = 28079: hours from bit 11, minutes from bit 5, half
  // the seconds below.
  return static_cast<std::uint16_t>(when.tm_hour << 11 | when.tm_min << 5 | when.tm_sec / 2);
}

FileDirEntry makeEntry(Devices& devices, const std::string& dir, const std::string& onDisk,
                       const std::string& shown, FileDirForm form, int speedIndex) {
  FileDirEntry entry;
  entry.name = onDisk;
  entry.shown = shown;
  char line[90];
  // The brief form needs only the name, so it returns before stat and does not fill in size, date,
  // time and minutes.
  if (form == FileDirForm::kBrief) {
    std::snprintf(line, sizeof line, "%-12s ", shown.c_str());
    entry.line = line;
    return entry;
  }
  struct stat st;
  if (::stat(joinPath(dir, onDisk).c_str(), &st) != 0) st = {};
  std::tm when = devices.clock.localTime(st.st_mtime);
  entry.size = static_cast<long>(st.st_size);
  entry.date = fileDateText(when);
  entry.time = dosTimeText(dosTime(when));
  double minutes =
      static_cast<double>(st.st_size) / static_cast<double>(bytesPerMinute(speedIndex));
  std::snprintf(line, sizeof line, "%.2f", minutes);
  entry.minutes = line;
  std::snprintf(line, sizeof line, " %-12s %s %7ld %9.2f %s ", shown.c_str(), entry.date.c_str(),
                entry.size, minutes, entry.time.c_str());
  entry.line = line;
  return entry;
}

}  // namespace

bool checkFileName(std::string_view name, bool batchProtocol) {
  // Both are directories, the second the one above the room's.
  if (name == "." || name == "..") return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32) return false;
    if (c == ' ' && batchProtocol) continue;
    if (kBadCharacters.find(c) != std::string_view::npos) return false;
  }
  // Cuts at the first dot, or after five characters, one more than the longest device name:
  // "con.txt" gives "con" and is refused, while "com12" stays whole and is not taken for COM1.
  std::string_view stem = name.substr(0, std::min(name.find('.'), std::size_t{5}));
  for (std::string_view device : kDevices)
    if (sameText(stem, device)) return false;
  for (std::string_view reserved : kReserved)
    if (sameText(name, reserved)) return false;
  return true;
}

bool hasWildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

bool wildMatch(std::string_view name, std::string_view pattern) {
  // Greedy matching that returns to the latest '*' on a mismatch: every
  // other element takes exactly one character, so this tries each position
  // the '*' could end at without going exponential.
  std::size_t n = 0, p = 0;
  // starP is the latest '*' and starN where its text ends. For "aab" against "*ab", the second 'a'
  // fails on 'b', starN moves to 1, and the match succeeds from there.
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    int c = lower(name[n] & 0x7f);
    bool step = false;
    std::size_t nextP = p + 1;
    if (p < pattern.size()) {
      char element = pattern[p];
      if (element == '*') {
        starP = p++;
        starN = n;
        continue;
      }
      if (element == '?') {
        step = true;
      } else if (element == '[') {
        SetMatch set = matchSet(pattern, p + 1, c);
        // Without its ']' a set has no end to go on from, so the whole match fails even if an
        // earlier '*' could take more.
        if (!set.closed) return false;
        step = set.matches;
        nextP = set.next;
      } else {
        step = lower(element) == c;
      }
    }
    if (step) {
      p = nextP;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

long bytesPerMinute(int speedIndex) {
  // Ten bits a byte on the line: bits per second times six. The last two
  // (19200 and 38400) follow the same rule.
  static constexpr long kBytesPerMinute[] = {1800, 7200, 14400, 28800, 57600, 115200, 230400};
  // An index outside the table falls back to the slowest speed, so the division in makeEntry has a
  // divisor above zero.
  return speedIndex >= 0 && speedIndex < 7 ? kBytesPerMinute[speedIndex] : kBytesPerMinute[0];
}

std::string fileDateText(const std::tm& when) {
  int year = when.tm_year + 1900;
  // DOS dates run from 1980 to 2107.
  if (year < 1980 || year > 2107) return dosDateText(0);
  // Year from bit 9, month from bit 5, day below: 15 March 2024 gives 22528 + 96 + 15 = 22639.
  return dosDateText(
      static_cast<std::uint16_t>((year - 1980) << 9 | (when.tm_mon + 1) << 5 | when.tm_mday));
}

FileDir buildFileDir(Board& board, const std::string& dir, std::string_view pattern,
                     FileDirForm form, int speedIndex) {
  FileDir list;
  // At most maxFiles - 1 entries are listed; the test keeps a setting of 0 from wrapping round to
  // a huge count.
  std::size_t room = board.settings.config.maxFiles > 0 ? board.settings.config.maxFiles - 1u : 0u;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return list;
  while (list.size() < room) {
    dirent* e = ::readdir(d);
    if (e == nullptr) break;
    std::string shown = lowerName(e->d_name);
    // A name without a dot gets one for the comparison only, so that "*.*" also finds "readme".
    std::string forMatch = shown.find('.') == std::string::npos ? shown + "." : shown;
    if (hiddenOrSpecial(dir, e->d_name) || !wildMatch(forMatch, pattern) || shown == "fileinfo.vrx")
      continue;
    list.push_back(makeEntry(board.devices, dir, e->d_name, shown, form, speedIndex));
  }
  ::closedir(d);
  std::sort(list.begin(), list.end(),
            [](const FileDirEntry& a, const FileDirEntry& b) { return a.line < b.line; });
  return list;
}

}  // namespace varx
