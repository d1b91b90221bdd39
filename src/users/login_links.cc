#include "users/login_links.h"

#include "halls/groups.h"
#include "main/board.h"
#include "messages/editor.h"

namespace varx {

// STAND-IN: time accounting is not merged yet; nobody is refused.
bool accountingLogin(Board& board) {
  (void)board;
  return true;
}
void accountingLogout(Board& board) {
  (void)board;
}
bool accountingUnlimited(Board& board) {
  (void)board;
  return true;
}

// STAND-IN: the serial driver keeps no counters yet.
void clearLineCounts(Board& board) {
  (void)board;
}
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
