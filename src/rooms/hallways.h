// Moving between hallways: the default hallway, a hall by name, the next
// and previous hall through a window room, and the hall lists of Known.
#pragma once

#include <string_view>

namespace varx {

class Board;

// The first hall in use named exactly `name` (case ignored), or -1.
int findHallNamed(const Board& board, std::string_view name);
// A hall by name: an exact name first, else the first accessible hall whose
// name (colour codes skipped) begins with `text`; -1 when none.
int findHall(const Board& board, std::string_view text);

// At login: the user's default hallway, when it can be entered.
void enterDefaultHall(Board& board);
// Enter Default-hallway.
void setDefaultHall(Board& board);
// Enter Hallway.
void enterHall(Board& board);
// The next or previous hall the current room is a window of.
void stepHall(Board& board, bool forward);

// Known H.
void listReachableHalls(Board& board);
// Read Hallways: the halls that hold the current room.
void listHallsOfRoom(Board& board);
// Known I: the room's information and the halls it is a window of or in.
void showRoomInfo(Board& board);

}  // namespace varx
