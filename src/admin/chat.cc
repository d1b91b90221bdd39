#include "admin/chat.h"

#include "main/board.h"

namespace varx {

// Chat is not built yet: a request is answered and forgotten.
void chatMode(Board& board) {
  board.flags.chatRequest = 0;
}

// Paging the sysop is not built yet.
void requestChat(Board& board) {
  (void)board;
}

}  // namespace varx
