// Creating, editing, killing and purging rooms, and the two sysop message
// operations that live beside them.
#pragma once

#include <string>

namespace varx {

class Board;

// The room-creation dialogue; `groupOnly` for Enter Limited-access Room.
void createRoom(Board& board, bool groupOnly);
// The room-edit menu for the current room; 1 when the changes were saved.
int editRoom(Board& board);
// Kills the current room (never rooms 0..3).
void killRoom(Board& board);
// Frees every empty non-permanent room, appending their names to the
// message buffer's text.
void purgeEmptyRooms(Board& board);
// The sysop's Zap empty rooms: confirmation, purge and report.
void zapEmptyRooms(Board& board);
// The sysop's Mass delete: every message of one author goes to Dump>.
void deleteAllFrom(Board& board);
// The sysop's Read by message number.
void readByNumber(Board& board);

}  // namespace varx
