// What every command of a directory room does around its work: going to the
// room's directory and back home, finding a file the caller named, and
// noticing that the caller has had enough of a listing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varx {

class Board;

// Makes the current room's directory the current one. A room without a
// directory fails as a bad directory does, and tells the caller so.
bool enterRoomDirectory(Board& board);
// Back to #HOMEPATH, where the board works between commands.
void returnHome(Board& board);

// The path of the plain file `name` in `dir`, matched without regard to
// case; `name` is a single name, never a path.
std::optional<std::string> findFileIn(const std::string& dir, std::string_view name);

// The caller has hung up, or the board is closing down.
bool callerHasGone(const Board& board);
// The caller stopped the output, asked for the next item or has gone.
bool listingEnded(const Board& board);

// The name of the current room, for reports.
const char* currentRoomName(const Board& board);

}  // namespace varx
