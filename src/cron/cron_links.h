// What the timed events need from the network exchange, which is not built
// yet.
//
// STAND-IN: forwards to the exchange once it is merged.
#pragma once

#include <string_view>

namespace varx {

class Board;

// Calls the node and exchanges mail and shared rooms with it; true when the
// whole exchange worked. `local`: the line is already connected, so there
// is no dialing and no login script.
bool callNode(Board& board, std::string_view nodeName, bool local);

}  // namespace varx
