// The call as the board sees it: the caller's window size, which the
// session follows where the board's own rules leave width and lines open,
// and the words that describe the call to the sysop.
#pragma once

#include <string>

#include "platform/call.h"

namespace varx {

class Board;

// The window's width and lines per screen (its height less the line of the
// More prompt), each 0 when the client told none or one out of reason.
struct CallWindow {
  int width = 0;
  int lines = 0;
};
CallWindow callWindow(const CallFacts& facts);

// A caller who is not logged in gets the window's size for the session; a
// logged-in caller keeps the account's.
void takeCallWindow(Board& board);
// Takes the window again when the caller changed it.
void followCallWindow(Board& board);

// "SSH, UTF-8, 100x40": how the call came, its character set and its window.
std::string describeCall(const CallFacts& facts);

}  // namespace varx
