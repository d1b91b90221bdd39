#include "rooms/room_edit.h"

#include "main/board.h"

namespace varx {

// Room creation is not built yet.
void createRoom(Board& board, bool groupOnly) {
  (void)board, (void)groupOnly;
}

}  // namespace varx
