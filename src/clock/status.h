// The status report of Read Status.
#pragma once

namespace varx {

class Board;

void showStatus(Board& board);

}  // namespace varx
