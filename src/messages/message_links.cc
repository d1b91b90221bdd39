#include "messages/message_links.h"

#include "main/board.h"
#include "messages/message_base.h"
#include "rooms/room_counts.h"

namespace varx {

void countWrittenMessage(Board& board, int room, bool readable) {
  addWrittenMessage(board, room, readable);
}

void countMessageSlot(Board& board, std::size_t slot, int delta) {
  adjustRoomCounts(board, slot, delta);
}

// STAND-IN until the message operations land: a message without recipient
// and hold mark may be read by anyone.
bool writerMayRead(Board& board, const MessageBuffer& message) {
  (void)board;
  return message.recipient.empty() && message.hold.empty();
}

}  // namespace varx
