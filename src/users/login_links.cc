#include "users/login_links.h"

#include "board/board.h"
#include "halls/groups.h"
#include "messages/editor.h"

namespace varx {

void clearCallerChat(Board& board) {
  board.sysopConsole.callerWantsChat = false;
}
// An aborted message kept for Enter Old-message ends with the session.
void discardAbortedMessage(Board& board) {
  discardAbortedText(board);
}

int askReadGroup(Board& board) {
  return askReadingGroup(board);
}

}  // namespace varx
