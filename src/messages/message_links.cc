#include "messages/message_links.h"

#include "main/board.h"
#include "messages/message_base.h"

namespace varx {

// STAND-IN: the per-room counts come with the room navigation.
void countWrittenMessage(Board& board, int room, bool readable) {
  (void)board, (void)room, (void)readable;
}

// STAND-IN: the per-room counts come with the room navigation.
void countMessageSlot(Board& board, std::size_t slot, int delta) {
  (void)board, (void)slot, (void)delta;
}

// STAND-IN until the message operations land: a message without recipient
// and hold mark may be read by anyone.
bool writerMayRead(Board& board, const MessageBuffer& message) {
  (void)board;
  return message.recipient.empty() && message.hold.empty();
}

}  // namespace varx
