// etc.tab, log.tab, msg.tab and room.tab: the indexes saved between runs.
#pragma once

namespace varx {

class Board;

// True when all four table files were loaded and carry this build's stamp.
bool loadTables(Board& board);
void saveTables(Board& board);

}  // namespace varx
