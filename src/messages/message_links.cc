#include "messages/message_links.h"

#include "board/board.h"
#include "messages/message_base.h"
#include "messages/visibility.h"
#include "rooms/room_counts.h"

namespace varx {

void countWrittenMessage(Board& board, int room, bool readable) {
  addWrittenMessage(board, room, readable);
}

void countMessageSlot(Board& board, std::size_t slot, int delta) {
  adjustRoomCounts(board, slot, delta);
}

// Whether the writer may read what was just written decides whether it
// counts as new for the writer's own room count.
bool writerMayRead(Board& board, const MessageBuffer& message) {
  return headerVisible(board, message, false, nullptr);
}

}  // namespace varx
