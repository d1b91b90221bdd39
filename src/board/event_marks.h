// Marks on the timed events made from outside the scheduler.
#pragma once

#include <string_view>

namespace varx {

class Board;

// An exchange with the node worked: its network and local events are done.
void markNodeDone(Board& board, std::string_view nodeName);

}  // namespace varx
