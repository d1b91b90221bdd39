// Trevask's own reader and writer of nodes.vrx: one node's section read into
// a NodeSection, and the whole file rewritten with that section replaced,
// added or removed while every other line stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/setting_words.h"

namespace varx::trevask {

inline constexpr int kMaxGroups = 64;
inline constexpr int kMaxRooms = 250;
// The board reads at most this many characters of a line of nodes.vrx.
inline constexpr std::size_t kLineLimit = 89;
// Names, phone numbers, protocols and mail files the board keeps only when
// they are shorter than this.
inline constexpr std::size_t kWordLimit = 30;
// The most of a #LOGIN line Trevask keeps when reading.
inline constexpr std::size_t kLoginReadLimit = 80;

struct NameEntry {
  std::string local;
  std::string remote;
  bool empty() const { return local.empty() && remote.empty(); }
  bool operator==(const NameEntry&) const = default;
};

// The section being edited. Every value is text, as the file has it.
struct NodeSection {
  std::string name, region, phone, baud, protocol, dialTimeout, waitTimeout, expire, mailFile,
      login, redial;
  std::vector<NameEntry> groups = std::vector<NameEntry>(kMaxGroups);
  std::vector<NameEntry> rooms = std::vector<NameEntry>(kMaxRooms);
  bool operator==(const NodeSection&) const = default;
};

// A node that nodes.vrx does not have yet: its numbers start from values
// an exchange works with, never empty.
NodeSection newNodeSection(std::string_view name);

// What reading a section ran into.
struct ReadNotes {
  bool tooManyGroups = false;
  bool tooManyRooms = false;
};

// Lines are split into words as the board's setting readers do.
// Control characters become blanks, blanks at the ends go and runs of blanks
// shrink to one.
std::string normalized(std::string_view text);
bool sameIgnoringCase(std::string_view a, std::string_view b);

// The value (second word) of the first line of a setting file whose keyword
// is `keyword`, as Trevask reads #NODENAME and #NODEREGION from config.vrx.
std::optional<std::string> settingValue(std::string_view file, std::string_view keyword);

// The names of the #NODE lines of the file, in order, each once.
std::vector<std::string> nodeNames(std::string_view file);
// Reads the first section named `name` (any case); false when there is none.
bool readSection(std::string_view file, std::string_view name, NodeSection& section,
                 ReadNotes& notes);

// The file with the first section named `name` rewritten from `section`, or
// a new section at the end when there is none. With a null `section` the
// node's keyword lines are removed (its comment lines stay).
std::string rewriteNodes(std::string_view file, std::string_view name, const NodeSection* section);
// The first line `section` would write that is longer than the board reads,
// or nothing.
std::optional<std::string> overlongLine(const NodeSection& section);

}  // namespace varx::trevask
