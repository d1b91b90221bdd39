// Small pieces shared by room creation, editing, killing and the sysop's
// message operations.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace varx {

class Board;
struct MsgTabEntry;

// Moves every indexed message that `wanted` picks to Dump>; the number
// actually moved.
int moveMessagesToDump(Board& board, const std::function<bool(const MsgTabEntry&)>& wanted);
// Every message still indexed for room `slot` goes to Dump>.
int moveRoomMessagesToDump(Board& board, int slot);

// Enters the room named `name` again, or Lobby> when it is gone.
void returnToRoom(Board& board, std::string_view name);
// Room `slot` is taken out of every hall (inHall and window); the hall
// table is not written.
void takeOutOfHalls(Board& board, int slot);
// Posts `text` in Aide> under this node's name.
void aideNotice(Board& board, const std::string& text);
// The name of the user doing the work.
const char* userName(const Board& board);

}  // namespace varx
