#pragma once

namespace varx {

class Board;

// The room prompt shown before every command.
void showRoomPrompt(Board& board);

}  // namespace varx
