#include "messages/message_ops.h"

#include "main/board.h"

namespace varx {

// Reading and entering messages are not built yet.
void showMessages(Board& board, const ReadOptions& options) {
  (void)board, (void)options;
}
void makeMessage(Board& board, const EntryOptions& options) {
  (void)board, (void)options;
}
int messagesEnteredInRoom(Board& board, int slot) {
  (void)board, (void)slot;
  return 0;
}

}  // namespace varx
