// Whether the current user may see a message, decided from its header once
// it has been read: the second of the two visibility tests (the first, from
// the msgTab entry alone, is indexVisible in rooms/visibility.h). Names are
// compared in full, without regard to case.
#pragma once

#include <string>

namespace varx {

class Board;
struct MessageBuffer;

// What the current read narrows the messages to.
struct ReadFilter {
  // A read by user: the pattern that T or A must match; empty for none.
  std::string userPattern;
  bool byUser = false;
  // A read restricted to one group: that group's slot, -1 for none.
  int group = -1;
};

// The header test for the message in `message`. `throughCopy` when it is
// shown through a copy, whose own attribute byte `message` then carries.
// `filter` is the current read's, or null outside a read.
bool headerVisible(const Board& board, const MessageBuffer& message, bool throughCopy,
                   const ReadFilter* filter);

}  // namespace varx
