// The sysop's terminal to the modem, for dialling out by hand.
#pragma once

namespace varx {

class Board;

// Until Ctrl-Q at the console, console keys go to the modem and what the
// modem sends is shown.
void dialOut(Board& board);

}  // namespace varx
