// nodes.vrx, the node table: one section per node that this board calls or
// is called by, from a #NODE line to the next. Only the section asked for is
// read; it becomes the current node's settings (board.outside.net.node).
#pragma once

#include <string>
#include <string_view>

namespace varx {

class Board;

// Loads the section of `name` (any case); false when nodes.vrx has none or
// is missing ("Can't find nodes.vrx!" on the console).
bool readNodeSection(Board& board, std::string_view name);

// A #ROOM line of the current section.
struct SharedRoom {
  std::string local;
  std::string remote;  // the name the other node uses
};

// The current section's shared rooms in file order, read again from
// nodes.vrx each time: firstSharedRoom starts over (a missing file is fatal
// here), nextSharedRoom goes on; false when the list has ended.
bool firstSharedRoom(Board& board, SharedRoom& room);
bool nextSharedRoom(Board& board, SharedRoom& room);

// The external protocol the current node's #PROTOCOL selects, as an index
// into board.settings.external.protocols; -1 when it selects none, and the exchange
// cannot be made.
int nodeProtocol(const Board& board);

}  // namespace varx
