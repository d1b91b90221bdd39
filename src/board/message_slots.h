// Which slots of msgTab hold messages: read from the table and the message
// numbers alone.
#pragma once

#include <cstdint>

namespace varx {

class Board;

// The slot of newestMessage, or -1 when the table is empty.
long lastSlot(const Board& board);
// True when `number` has a slot in the table.
bool isIndexed(const Board& board, std::uint32_t number);

}  // namespace varx
