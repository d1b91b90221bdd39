/*
 * Maps message numbers to msgTab slots by their distance from msgTabBase.
 */
#include "board/message_slots.h"

#include <algorithm>

#include "board/board.h"

namespace varx {

long lastSlot(const Board& board) {
  const ConfigRecord& config = board.settings.config;
  // The -1 also makes isIndexed refuse every number.
  if (config.newestMessage < config.msgTabBase) return -1;
  long last = static_cast<long>(config.newestMessage - config.msgTabBase);
  // Base 100 and newest 104 give slot 4, but 2 in a table of three entries.
  return std::min(last, static_cast<long>(board.messages.msgTab.size()) - 1);
}

bool isIndexed(const Board& board, std::uint32_t number) {
  return number >= board.settings.config.msgTabBase &&
         static_cast<long>(number - board.settings.config.msgTabBase) <= lastSlot(board);
}

}  // namespace varx
