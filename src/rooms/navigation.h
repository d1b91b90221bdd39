// Moving between rooms: finding a room by name, the visit marks of the rooms
// the user leaves and enters, Goto, next and previous room, Jump back, and
// what is shown on entering a room. The access tests, the hallway moves and
// the Known lists that go with them have headers of their own.
#pragma once

#include <string_view>

#include "board/room_access.h"
#include "rooms/hallways.h"
#include "rooms/known_rooms.h"

namespace varx {

class Board;

// The first room in use with exactly this name (case ignored), or -1.
int findRoom(const Board& board, std::string_view name);
// A known, accessible room of the current hall that begins with `text`,
// else one that contains it, looking from the room after the current one
// round to the current one; -1 when none.
int findRoomInHall(const Board& board, std::string_view text);
// The same over every hall.
int findRoomAnywhere(const Board& board, std::string_view text);

// At login: forgets rooms whose slots were reused, learns new public rooms
// and forgets hidden rooms the user may not keep.
void refreshRoomEntries(Board& board);
// Every room entry of logBuf as for a new account: the user knows exactly
// the public rooms, and everything in them is new.
void resetRoomEntries(Board& board);

// The current room becomes the previous room and is marked read, unless
// the bypass flag (Board::command) keeps its new messages.
void leaveRoom(Board& board);
// Goes to the room named `name`, or with an empty name to the next room
// with new messages. The room entered; 0 when a named room was not found.
int gotoRoom(Board& board, std::string_view name);
// The next or previous room the user can enter.
void stepRoom(Board& board, bool forward);
// Back to the room left last, with its messages new again.
void jumpBack(Board& board);

// The line shown on entering a room: its description and counts.
void roomStatus(Board& board);
void showRoomDescription(Board& board);

// The messages of room `slot` the current user may read.
int roomMessageCount(Board& board, int slot);

}  // namespace varx
