// Entry D of the room editor: making the current room a directory room and
// choosing its directory.
#pragma once

#include <string>

namespace varx {

class Board;

// Runs the entry on roomBuf. False after a security violation, when the
// caller has been cut off and the edits are to be thrown away.
bool editDirectoryEntry(Board& board);
// Whether `path` matches a #DIRECTORY entry of external.vrx.
bool isProtectedDirectory(Board& board, const std::string& path);

}  // namespace varx
