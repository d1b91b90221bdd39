#include "users/login.h"

#include "main/board.h"

namespace varx {

void setNobodyLoggedIn(Board& board) {
  const ConfigRecord& config = board.config;
  SessionSettings& s = board.session;
  s.screenWidth = config.width;
  s.nulls = config.nulls;
  s.upperCase = config.upperCase;
  s.linefeeds = config.linefeeds;
  s.tabs = config.tabs;
  s.problemUser = config.user[kUserProblemUser] != 0;
  s.oldToo = s.roomDescriptions = true;
  s.expert = s.aide = s.sysop = s.unlisted = false;
  s.screenLines = 0;
  s.ansi = false;
}

// Accounts are not built yet: logging out only clears the flag.
void logout(Board& board, bool hangUp, int level) {
  (void)hangUp, (void)level;
  board.flags.loggedIn = 0;
  setNobodyLoggedIn(board);
}

}  // namespace varx
