// The aides' and the sysop's work on hallways: the rooms of the current
// hall and its windows, and the creation, renaming, deletion, list and
// forced entry of halls.
#pragma once

namespace varx {

class Board;

enum class HallChange { kKept, kChanged, kAbort };

// Room `room` joins the current hall or leaves it, as the question of kind
// `questionKind` (askYesNo) is answered. A single change is posted in Aide>
// at once; in a global walk it is spooled. The hall table is not written.
HallChange changeRoomInHall(Board& board, int room, int questionKind, bool global);

// Aide menu H: one room, asked by name.
void hallRoomChange(Board& board);
// Aide menu W: the current room as a window of the current hall, or not.
void toggleWindow(Board& board);

// Sysop Hallway special F, G, K, L, N and R.
void forceAccess(Board& board);
void globalHallFunc(Board& board);
void killHall(Board& board);
void listAllHalls(Board& board);
void newHall(Board& board);
void renameHall(Board& board);

}  // namespace varx
