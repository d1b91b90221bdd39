// The checks start-up makes before it trusts what it finds in the home:
// a data file that cannot be used stops the board, saying which file, what
// is wrong and what the sysop can do; an index saved beside its data file
// that does not agree with it is built again, and the sysop is told.
#pragma once

#include "messages/ring_check.h"

namespace varx {

class Board;

// With the five data files open: each has the size the settings give it
// and holds records the board could have written, and msg.dat is a ring of
// messages. Stops the board otherwise. Returns the walk over msg.dat.
RingSurvey checkDataFiles(Board& board);

// A table file that was there but could not be loaded: the tables are
// built from the data files instead.
void tellDamagedTableFile(Board& board, const char* name);

}  // namespace varx
