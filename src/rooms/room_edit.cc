#include "rooms/room_edit.h"

#include "main/board.h"

namespace varx {

// Room creation, editing and killing are not built yet.
void createRoom(Board& board, bool groupOnly) {
  (void)board, (void)groupOnly;
}
int editRoom(Board& board) {
  (void)board;
  return 0;
}
void killRoom(Board& board) {
  (void)board;
}
void purgeEmptyRooms(Board& board) {
  (void)board;
}
void zapEmptyRooms(Board& board) {
  (void)board;
}
void deleteAllFrom(Board& board) {
  (void)board;
}
void readByNumber(Board& board) {
  (void)board;
}
bool isProtectedDirectory(Board& board, const std::string& path) {
  (void)board, (void)path;
  return false;
}

}  // namespace varx
