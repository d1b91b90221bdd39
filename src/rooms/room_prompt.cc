#include "rooms/room_prompt.h"

#include "io/output.h"
#include "main/board.h"

namespace varx {

// Rooms are not built yet: every prompt is the Lobby's.
void showRoomPrompt(Board& board) {
  newLine(board);
  printColour(board, '2', "Lobby>");
  printText(board, " ");
}

}  // namespace varx
