// Rooms and hallways as the caller moves through them: the access tests,
// Goto, the next and previous room and hall, the Known lists.
#pragma once

#include <string_view>

namespace varx {

class Board;

// The room is not group-only, or the user belongs to its group.
bool groupAllowsRoom(Board& board, int slot);

// Enters the room of that name, or with an empty name the next room with new
// messages; the room entered, or 0 when a named room was not found. The
// bypass flag (Board::command) keeps the room left unread.
int gotoRoom(Board& board, std::string_view name);
void stepRoom(Board& board, bool forward);
void jumpBack(Board& board);
void stepHall(Board& board, bool forward);
void enterHall(Board& board);
void setDefaultHall(Board& board);
// Every room entry of the current user as for a new account.
void resetRoomEntries(Board& board);
// The messages of room `slot` the current user may see.
int roomMessageCount(Board& board, int slot);

// The kinds of room list, numbered as the lists know them.
enum KnownKind : int {
  kKnownAll = 0,
  kKnownNew = 1,
  kKnownWindows = 2,
  kKnownDirectory = 4,
  kKnownMail = 5,
  kKnownApplication = 6,
  kKnownLimited = 8,
  kKnownOld = 9,
  kKnownExcluded = 10,
  kKnownShared = 11,
  kKnownAnonymous = 12,
};
void knownRooms(Board& board, KnownKind kind, bool verbose, bool counts);
// The hallways the caller can reach from here.
void listReachableHalls(Board& board);
// The current room's information and the halls it is a window of.
void showRoomInfo(Board& board);
// The hallways that hold the current room.
void listHallsOfRoom(Board& board);

}  // namespace varx
