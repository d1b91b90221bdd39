#include "users/login_links.h"

#include "main/board.h"
#include "messages/editor.h"

namespace varx {

void clearCallerChat(Board& board) {
  board.sysopConsole.callerWantsChat = false;
}
// An aborted message kept for Enter Old-message ends with the session.
void discardAbortedMessage(Board& board) {
  discardAbortedText(board);
}

// STAND-IN: groups are not merged yet; every list is the whole list.
int askReadGroup(Board& board) {
  (void)board;
  return -1;
}

}  // namespace varx
