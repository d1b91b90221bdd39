// The room prompt shown before every command, and the room labels: a room's
// name followed by the marks that say what kind of room it is.
#pragma once

#include <string>

namespace varx {

class Board;

void roomPrompt(Board& board);
// The name the input layer and the command reader know it by.
inline void showRoomPrompt(Board& board) {
  roomPrompt(board);
}
// Also notes, for the legend of the room lists, which kinds were shown.
std::string roomLabel(Board& board, int room);

// The mark characters of the label set in use: directory, group only,
// hidden, plain room, window.
enum RoomMark { kMarkDirectory, kMarkGroupOnly, kMarkHidden, kMarkPlain, kMarkWindow };
char roomMark(const Board& board, RoomMark mark);

}  // namespace varx
