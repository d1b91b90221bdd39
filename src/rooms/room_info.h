// The information text of the current room, shown by the room editor and
// by Known I.
#pragma once

#include <string>

namespace varx {

class Board;

std::string roomInfoText(Board& board);

}  // namespace varx
