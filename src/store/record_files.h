// The eight record operations on room.dat, log.dat, hall.dat and grp.dat, and
// the in-memory indexes kept beside them. A short read or write is fatal.
#pragma once

#include "board/records.h"

namespace varx {

class Board;

// Reads room `slot` into roomBuf; `slot` becomes thisRoom.
void getRoom(Board& board, int slot);
// Writes roomBuf as room `slot`.
void putRoom(Board& board, int slot);
// Reads account `slot` into `buffer`; into logBuf, `slot` becomes thisLog.
void getLog(Board& board, LogRecord& buffer, int slot);
void putLog(Board& board, const LogRecord& buffer, int slot);
// The whole hall table, and the whole group table.
void getHall(Board& board);
void putHall(Board& board);
void getGroup(Board& board);
void putGroup(Board& board);
// The hall and group tables, both at once.
void readHallAndGroupTables(Board& board);
void writeHallAndGroupTables(Board& board);

// Refreshes roomTab[slot] from roomBuf.
void noteRoom(Board& board, int slot);
// The logTab entry of an account: its hashes only while it is in use.
LogTabEntry logTabEntryFor(const LogRecord& record, int slot);
// Puts logTab in its order: the most recent callers first.
void sortLogTab(Board& board);

}  // namespace varx
