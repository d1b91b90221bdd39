// Whether the current user may see a message, decided from its msgTab entry
// alone: the test behind the room counts and the choice of the next message
// to show. Names are compared by their nameHash.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/records.h"

namespace varx {

class Board;

// The current user as the index test needs them, worked out once for a walk
// over many entries.
struct MessageReader {
  bool loggedIn = false;
  bool aide = false;
  bool sysop = false;
  std::uint16_t nameHash = 0;
  // A read restricted to one group: that group's name hash; 0 for none.
  std::uint16_t onlyGroup = 0;
  // The groups the user belongs to: bit g for group table slot g.
  std::uint64_t groups = 0;
  static_assert(kMaxGroups <= 64);
};

MessageReader currentReader(const Board& board, std::uint16_t onlyGroup = 0);

// The index test for msgTab slot `slot`.
bool indexVisible(const Board& board, const MessageReader& reader, std::size_t slot);
// Slot `slot` passes the index test whoever reads (a public message): the
// reader need not be worked out.
bool indexOpenToAll(const Board& board, std::size_t slot);

}  // namespace varx
