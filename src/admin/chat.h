// Chat between the sysop at the console and the caller.
#pragma once

namespace varx {

class Board;

// The chat itself, until Ctrl-Z from either side or the caller's carrier
// goes. With nobody on line the console gets the dial-out terminal instead.
void chatMode(Board& board);
// The caller's Chat command: pages the sysop unless chat is off.
void requestChat(Board& board);
// Rings the console's bell until the sysop or the caller answers, at most
// 30 rings.
void ringSysop(Board& board);

}  // namespace varx
