// Creating, editing and killing rooms.
#pragma once

namespace varx {

class Board;

// The room-creation dialogue; `groupOnly` for Enter Limited-access Room.
void createRoom(Board& board, bool groupOnly);

}  // namespace varx
